import { isInsecureUrl } from '../settings/isInsecureUrl';
import { runPublishOperation, type Sender } from './runPublishOperation';
import type { HaravanConnection, PublishRequest, PublishResult } from './types';

export function publishToHaravan(connection: HaravanConnection, request: PublishRequest, send?: Sender): Promise<PublishResult> {
  return runPublishOperation(
    { operation: 'publishToHaravan', connection, request, addressRefused: isInsecureUrl(connection.shopDomain), timestamp: Date.now() },
    [connection.accessToken, connection.accessToken.trim()],
    send,
  );
}
