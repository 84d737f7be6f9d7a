import { isInsecureUrl } from '../settings/isInsecureUrl';
import { runPublishOperation, type Sender } from './runPublishOperation';
import type { PublishResult, WebhookConnection } from './types';
import { webhookSecrets } from './webhookSecrets';

export function testWebhookConnection(connection: WebhookConnection, send?: Sender): Promise<PublishResult> {
  return runPublishOperation(
    { operation: 'testWebhookConnection', connection, addressRefused: isInsecureUrl(connection.webhookUrl), timestamp: Date.now() },
    webhookSecrets(connection),
    send,
  );
}
