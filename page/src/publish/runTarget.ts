// The target's test (no request) or publish, with the platform named on the result.
import type { PublishInput, UploadedImage } from '../engine';
import { allowConnectionTest } from '../host/commands';
import { isInsecureUrl } from '../settings/isInsecureUrl';
import { runPublishOperation, type Sender } from './runPublishOperation';
import { fieldValue, type ConnectionFields, type PublishTarget } from './target';
import type { PublishRequest, PublishResult } from './types';

export function operationInput(
  target: PublishTarget,
  connection: ConnectionFields,
  request?: PublishRequest,
  uploads?: UploadedImage[],
): PublishInput {
  return {
    operation: request ? target.operations.publish : target.operations.test,
    connection,
    ...(request ? { request } : {}),
    addressRefused: isInsecureUrl(fieldValue(connection, target.address)),
    timestamp: Date.now(),
    ...(uploads && uploads.length > 0 ? { uploads } : {}),
  };
}

export async function runTarget(
  target: PublishTarget,
  connection: ConnectionFields,
  request?: PublishRequest,
  send?: Sender,
): Promise<PublishResult> {
  if (!request) await allowConnectionTest(target.platform, target.address, fieldValue(connection, target.address));
  const uploads = request && target.knownUploads ? await target.knownUploads(connection, request) : undefined;
  return { ...(await runPublishOperation(operationInput(target, connection, request, uploads), send)), platform: target.platform };
}
