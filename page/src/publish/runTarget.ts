// The target's test (no request) or publish, with the platform named on the result.
import type { PublishInput } from '../engine';
import { allowConnectionTest } from '../host/commands';
import { isInsecureUrl } from '../settings/isInsecureUrl';
import { runPublishOperation, type Sender } from './runPublishOperation';
import { fieldValue, type ConnectionFields, type PublishTarget } from './target';
import type { PublishRequest, PublishResult } from './types';

export function operationInput(target: PublishTarget, connection: ConnectionFields, request?: PublishRequest): PublishInput {
  return {
    operation: request ? target.operations.publish : target.operations.test,
    connection,
    ...(request ? { request } : {}),
    addressRefused: isInsecureUrl(fieldValue(connection, target.address)),
    timestamp: Date.now(),
  };
}

export async function runTarget(
  target: PublishTarget,
  connection: ConnectionFields,
  request?: PublishRequest,
  send?: Sender,
): Promise<PublishResult> {
  if (!request) await allowConnectionTest(target.platform, target.address, fieldValue(connection, target.address));
  return { ...(await runPublishOperation(operationInput(target, connection, request), send)), platform: target.platform };
}
