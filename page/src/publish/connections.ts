// The three connections as the dialog edits them: the store's sections, or blank.
import { settingsStore } from '../settings/settingsStore';
import type { HaravanConnection, PublishPlatform, WebhookConnection, WordPressConnection } from './types';

export interface Connections {
  wordpress: WordPressConnection;
  haravan: HaravanConnection;
  webhook: WebhookConnection;
}

export function storedConnections(): Connections {
  return {
    wordpress: settingsStore.get('wordpress') ?? { siteUrl: '', username: '', applicationPassword: '' },
    haravan: { blogId: '', ...(settingsStore.get('haravan') ?? { shopDomain: '', accessToken: '' }) },
    webhook: { secretToken: '', ...(settingsStore.get('webhook') ?? { webhookUrl: '' }) },
  };
}

// A field is missing only when it is the empty string, as typed.
export function missingField(platform: PublishPlatform, connections: Connections): boolean {
  switch (platform) {
    case 'wordpress': {
      const { siteUrl, username, applicationPassword } = connections.wordpress;
      return siteUrl === '' || username === '' || applicationPassword === '';
    }
    case 'haravan':
      return connections.haravan.shopDomain === '' || connections.haravan.accessToken === '';
    case 'webhook':
      return connections.webhook.webhookUrl === '';
  }
}

export function saveConnection(platform: PublishPlatform, connections: Connections): Promise<void> {
  switch (platform) {
    case 'wordpress':
      return settingsStore.save('wordpress', connections.wordpress);
    case 'haravan':
      return settingsStore.save('haravan', connections.haravan);
    case 'webhook':
      return settingsStore.save('webhook', connections.webhook);
  }
}
