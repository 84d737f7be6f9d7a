// Every request the page sends goes through here: without cookies or anything that
// would invite the web view's own sign-in box (the page sends its credentials in
// headers), under one time limit for the whole exchange, its answer read no
// further than a cap. The figures are the host relay's, so both sides agree.
import { MessageError } from '../i18n/messages';

const relay = __QUILLORA_SHARED__.relay;
export const answerByteCap: number = relay.maxReplyBytes;
export const requestTimeoutMs: number = relay.timeoutSeconds * 1000;
// A picture fetched for a document is larger than any answer: the local images' own limit.
export const imageByteCap = 10 * 2 ** 20;

const tooLarge = (cap: number) => new MessageError('page.answerTooLarge', { limit: `${cap / 2 ** 20} MiB` });
const timedOut = () => new MessageError('page.answerTimedOut', { seconds: requestTimeoutMs / 1000 });

// A failure of the limits themselves, which callers word as a network failure.
export function isLimitFailure(error: unknown): error is MessageError {
  return error instanceof MessageError && (error.code === 'page.answerTooLarge' || error.code === 'page.answerTimedOut');
}

// The body's chunks as they arrive. Past the cap the stream is cancelled at once, so
// a huge answer costs about the cap and no more.
async function readCapped(response: Response, cap: number, take: (chunk: Uint8Array) => void): Promise<void> {
  if (!response.body) return;
  const reader = response.body.getReader();
  let size = 0;
  for (;;) {
    const { done, value } = await reader.read();
    if (done) return;
    size += value.byteLength;
    if (size > cap) {
      reader.cancel().catch(() => undefined);
      throw tooLarge(cap);
    }
    take(value);
  }
}

// The body as UTF-8 text.
export async function readCappedText(response: Response, cap: number = answerByteCap): Promise<string> {
  const decoder = new TextDecoder();
  let text = '';
  await readCapped(response, cap, (chunk) => (text += decoder.decode(chunk, { stream: true })));
  return text + decoder.decode();
}

// The body's bytes, for pictures.
export async function readCappedBytes(response: Response, cap: number): Promise<Uint8Array<ArrayBuffer>> {
  const chunks: Uint8Array[] = [];
  await readCapped(response, cap, (chunk) => chunks.push(chunk));
  const bytes = new Uint8Array(chunks.reduce((size, chunk) => size + chunk.byteLength, 0));
  let at = 0;
  for (const chunk of chunks) {
    bytes.set(chunk, at);
    at += chunk.byteLength;
  }
  return bytes;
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
