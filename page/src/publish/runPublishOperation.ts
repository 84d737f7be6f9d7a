// Drives one publishing operation: the engine decides every request and reads
// every answer; this side only sends what it is told and hands the reply back.
import { continuePublishOperation, startPublishOperation, type PublishOperationInput } from './engineSteps';
import { sanitizePublishResult } from './sanitizePublishResult';
import { sendPublishRequest, type PublishReply } from './sendPublishRequest';
import type { PublishResult } from './types';

export type Sender = typeof sendPublishRequest;

export async function runPublishOperation(
  input: PublishOperationInput,
  secrets: readonly (string | undefined)[],
  send: Sender = sendPublishRequest,
): Promise<PublishResult> {
  let step = startPublishOperation(input);
  while ('send' in step) {
    const reply: PublishReply = await send(step.send);
    step = continuePublishOperation(input, step.send.stage, reply);
  }
  if ('error' in step) throw new Error(step.error);
  return sanitizePublishResult(step.result, secrets);
}
