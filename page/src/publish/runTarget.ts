// The target's test (no request), publish or update, with the platform named on the result.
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
  kind: 'publish' | 'update' = 'publish',
): PublishInput {
  const operation = !request ? target.operations.test : kind === 'update' ? target.operations.update : target.operations.publish;
  if (!operation) throw new Error(`${target.platform} has no ${kind} operation`);
  return {
    operation,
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
  kind: 'publish' | 'update' = 'publish',
): Promise<PublishResult> {
  if (!request) await allowConnectionTest(target.platform, target.address, fieldValue(connection, target.address));
  const uploads = request && target.knownUploads ? await target.knownUploads(connection, request) : undefined;
  return {
    ...(await runPublishOperation(operationInput(target, connection, request, uploads, kind), send)),
    platform: target.platform,
  };
}
