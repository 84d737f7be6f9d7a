import { isInsecureUrl } from '../settings/isInsecureUrl';
import { runPublishOperation, type Sender } from './runPublishOperation';
import type { HaravanConnection, PublishResult } from './types';

export function testHaravanConnection(connection: HaravanConnection, send?: Sender): Promise<PublishResult> {
  return runPublishOperation(
    { operation: 'testHaravanConnection', connection, addressRefused: isInsecureUrl(connection.shopDomain), timestamp: Date.now() },
    [connection.accessToken, connection.accessToken.trim()],
    send,
  );
}
