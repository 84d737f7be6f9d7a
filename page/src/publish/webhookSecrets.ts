import type { WebhookConnection } from './types';

// The address itself is a secret: receivers often carry their key in it.
export function webhookSecrets(connection: WebhookConnection): string[] {
  return [
    connection.webhookUrl,
    connection.webhookUrl.trim(),
    connection.secretToken,
    connection.secretToken?.trim(),
    ...Object.values(connection.customHeaders ?? {}),
  ].filter((secret): secret is string => Boolean(secret));
}
