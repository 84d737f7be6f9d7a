import { isInsecureUrl } from '../settings/isInsecureUrl';
import { runPublishOperation, type Sender } from './runPublishOperation';
import type { PublishResult, WordPressConnection } from './types';

export function testWordPressConnection(connection: WordPressConnection, send?: Sender): Promise<PublishResult> {
  return runPublishOperation(
    { operation: 'testWordPressConnection', connection, addressRefused: isInsecureUrl(connection.siteUrl), timestamp: Date.now() },
    [connection.applicationPassword],
    send,
  );
}
