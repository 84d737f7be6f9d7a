// Drives one publishing operation: the engine decides every request, reads every
// answer and redacts the result; this side only sends what it is told and hands the
// reply back.
import { continuePublish, startPublish, type PublishInput } from '../engine';
import { MessageError, readMessage, type Message } from '../i18n/messages';
import { rememberUploadedImage } from '../images/localImages';
import { sendPublishRequest, type PublishReply } from './sendPublishRequest';
import { isWebImage, rememberWebImageUpload } from './webImageUploads';
import type { PublishResult } from './types';

export type Sender = typeof sendPublishRequest;

const rememberUpload: typeof rememberUploadedImage = (source, site, upload) =>
  (isWebImage(source) ? rememberWebImageUpload : rememberUploadedImage)(source, site, upload);

export async function runPublishOperation(
  start: PublishInput,
  send: Sender = sendPublishRequest,
  remember: typeof rememberUploadedImage = rememberUpload,
): Promise<PublishResult> {
  let input = start;
  let step = startPublish(input);
  let reason: Message | undefined;
  while ('send' in step) {
    const reply: PublishReply = await send(step.send);
    reason = 'reason' in reply ? reply.reason : undefined;
    const { reason: _own, ...passed } = reply as PublishReply & { reason?: Message };
    step = continuePublish(input, step.send.stage, passed);
    // An upload is the site's from now on: kept for later publishes, and handed back so
    // the next steps point at it.
    if ('send' in step && step.uploaded) {
      const { source, site, id, url } = step.uploaded;
      await remember(source, site, { id, url }).catch(() => undefined);
      input = { ...input, uploads: [...(input.uploads ?? []), { source, id, url }] };
    }
  }
  if ('error' in step) {
    const error = readMessage(step.error);
    throw error ? new MessageError(error.code, error.params) : new Error(JSON.stringify(step.error));
  }
  const result = step.result;
  // The reason is the program's own sentence, shown in the interface language.
  if (reason && !result.success && result.message.params?.detail !== undefined) {
    return { ...result, message: { ...result.message, params: { ...result.message.params, detail: reason } } };
  }
  return result;
}
