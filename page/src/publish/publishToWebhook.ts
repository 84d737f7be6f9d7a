import { isInsecureUrl } from '../settings/isInsecureUrl';
import { runPublishOperation, type Sender } from './runPublishOperation';
import type { PublishRequest, PublishResult, WebhookConnection } from './types';
import { webhookSecrets } from './webhookSecrets';

export function publishToWebhook(connection: WebhookConnection, request: PublishRequest, send?: Sender): Promise<PublishResult> {
  return runPublishOperation(
    { operation: 'publishToWebhook', connection, request, addressRefused: isInsecureUrl(connection.webhookUrl), timestamp: Date.now() },
    webhookSecrets(connection),
    send,
  );
}
