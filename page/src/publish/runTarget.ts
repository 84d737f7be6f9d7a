// The target's test or publish, with the platform named on the result.
import type { Connections } from './connections';
import { publishToHaravan } from './publishToHaravan';
import { publishToWebhook } from './publishToWebhook';
import { publishToWordPress } from './publishToWordPress';
import { testHaravanConnection } from './testHaravanConnection';
import { testWebhookConnection } from './testWebhookConnection';
import { testWordPressConnection } from './testWordPressConnection';
import type { PublishPlatform, PublishRequest, PublishResult } from './types';

export async function runTarget(platform: PublishPlatform, connections: Connections, request?: PublishRequest): Promise<PublishResult> {
  let result: PublishResult;
  switch (platform) {
    case 'wordpress':
      result = request
        ? await publishToWordPress(connections.wordpress, request)
        : await testWordPressConnection(connections.wordpress);
      break;
    case 'haravan':
      result = request ? await publishToHaravan(connections.haravan, request) : await testHaravanConnection(connections.haravan);
      break;
    case 'webhook':
      result = request ? await publishToWebhook(connections.webhook, request) : await testWebhookConnection(connections.webhook);
      break;
  }
  return { ...result, platform };
}
