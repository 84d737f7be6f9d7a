// Every request the page sends goes through here: without cookies or anything that
// would invite the web view's own sign-in box (the page sends its credentials in
// headers), under one time limit for the whole exchange, its answer read no
// further than a cap. The figures are the host relay's, so both sides agree.
import { MessageError } from '../i18n/messages';

const relay = __QUILLORA_SHARED__.relay;
export const answerByteCap: number = relay.maxReplyBytes;
export const requestTimeoutMs: number = relay.timeoutSeconds * 1000;

const tooLarge = () => new MessageError('page.answerTooLarge', { limit: `${answerByteCap / 2 ** 20} MiB` });
const timedOut = () => new MessageError('page.answerTimedOut', { seconds: requestTimeoutMs / 1000 });

// A failure of the limits themselves, which callers word as a network failure.
export function isLimitFailure(error: unknown): error is MessageError {
  return error instanceof MessageError && (error.code === 'page.answerTooLarge' || error.code === 'page.answerTimedOut');
}

// The body as UTF-8 text. Past the cap the stream is cancelled at once, so a huge
// answer costs about the cap and no more.
export async function readCappedText(response: Response, cap: number = answerByteCap): Promise<string> {
  if (!response.body) return '';
  const reader = response.body.getReader();
  const decoder = new TextDecoder();
  let size = 0;
  let text = '';
  for (;;) {
    const { done, value } = await reader.read();
    if (done) return text + decoder.decode();
    size += value.byteLength;
    if (size > cap) {
      reader.cancel().catch(() => undefined);
      throw tooLarge();
    }
    text += decoder.decode(value, { stream: true });
  }
}

// One exchange: `read` takes what the caller needs of the answer (with
// readCappedText) inside the same time limit. Once it is done, or the limit has
// passed, the request is aborted, which drops whatever of the body is left.
export async function limitedFetch<T>(
  url: string,
  init: RequestInit,
  read: (response: Response) => Promise<T>,
  fetcher: typeof fetch = fetch,
): Promise<T> {
  const controller = new AbortController();
  let timer: ReturnType<typeof setTimeout> | undefined;
  const expired = new Promise<never>((_resolve, reject) => {
    timer = setTimeout(() => {
      reject(timedOut());
      controller.abort();
    }, requestTimeoutMs);
  });
  const exchange = fetcher(url, { ...init, credentials: 'omit', signal: controller.signal }).then(read);
  // After the limit, the aborted exchange's own failure has no one to tell.
  exchange.catch(() => undefined);
  try {
    return await Promise.race([exchange, expired]);
  } finally {
    clearTimeout(timer);
    controller.abort();
  }
}
