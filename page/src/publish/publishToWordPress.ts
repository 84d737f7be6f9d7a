import { isInsecureUrl } from '../settings/isInsecureUrl';
import { runPublishOperation, type Sender } from './runPublishOperation';
import type { PublishRequest, PublishResult, WordPressConnection } from './types';

// A new post through the site's REST interface. Never throws for a network or
// HTTP failure; only a name or password beyond Latin-1 is thrown.
export function publishToWordPress(connection: WordPressConnection, request: PublishRequest, send?: Sender): Promise<PublishResult> {
  return runPublishOperation(
    { operation: 'publishToWordPress', connection, request, addressRefused: isInsecureUrl(connection.siteUrl), timestamp: Date.now() },
    [connection.applicationPassword],
    send,
  );
}
