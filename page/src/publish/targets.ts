// Every publishing target, in the order of the dialog's tabs.
import { haravanTarget } from './haravan';
import type { PublishTarget } from './target';
import { webhookTarget } from './webhook';
import { wordpressTarget } from './wordpress';

export const publishTargets: readonly PublishTarget[] = [wordpressTarget, haravanTarget, webhookTarget];
