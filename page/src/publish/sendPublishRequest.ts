// The one place publishing touches the network. No cookies go along, a redirect
// is a failure, and an answer is read as text up to the page's cap, all within its
// time limit.
import { isLimitFailure, limitedFetch, readCappedText } from '../net/limitedFetch';
import { isRunningInHost } from '../host/bridge';
import { formatMessage, type Message } from '../i18n/messages';
import { readLocalImage } from '../images/localImages';
import { readImageData } from '../docx/imageData';
import { imageFetchSource } from '../docx/exportArticleDocx';

export interface PublishHttpRequest {
  method: string;
  url: string;
  headers: ReadonlyArray<readonly [name: string, value: string]>;
  body?: string;
  // A local image, or an https address, whose bytes are the body (a media library upload).
  bodyImage?: string;
}

// An answer, or the network layer's failure text; `reason` when the program says why
// in its own words: the browser's refusal of another site's answer, an answer past
// the cap or one that did not come in time.
export type PublishReply =
  | { status: number; statusText: string; body: string; headers?: Record<string, string> }
  | { failure: string; reason?: Message; missingImage?: boolean };

// The answer's headers the engine reads: a listing's number of pages.
const passedHeaders = ['x-wp-totalpages', 'x-wp-total'];

function headersOf(response: Response): Record<string, string> | undefined {
  const found = passedHeaders.flatMap((name) => {
    const value = response.headers.get(name);
    return value === null ? [] : [[name, value] as const];
  });
  return found.length > 0 ? Object.fromEntries(found) : undefined;
}

export const browserBlocked: Message = { code: 'publish.browserBlocked' };

export async function sendPublishRequest(request: PublishHttpRequest, fetcher: typeof fetch = fetch): Promise<PublishReply> {
  const headers = new Headers();
  for (const [name, value] of request.headers) headers.set(name, value);
  let body: BodyInit | undefined = request.body;
  if (request.bodyImage !== undefined) {
    const image = await uploadBody(request.bodyImage, fetcher).catch(() => undefined);
    if (!image) return { failure: request.bodyImage, missingImage: true };
    body = image;
  }
  const init: RequestInit = {
    method: request.method,
    headers,
    body,
    redirect: 'error',
    cache: 'no-store',
    referrerPolicy: 'no-referrer',
  };
  try {
    return await limitedFetch(
      request.url,
      init,
      async (response) => {
        const headers = headersOf(response);
        return {
          status: response.status,
          statusText: response.statusText,
          body: await readBody(response),
          ...(headers ? { headers } : {}),
        };
      },
      fetcher,
    );
  } catch (error) {
    if (isLimitFailure(error)) return withReason({ code: error.code, params: error.params });
    if (await blockedByBrowser(request.url, fetcher)) return withReason(browserBlocked);
    return { failure: error instanceof Error ? error.message : String(error) };
  }
}

// An https image is fetched as the Word export fetches one (the host does it in the
// desktop program), and goes only when its bytes are a picture within the cap.
async function uploadBody(source: string, fetcher: typeof fetch): Promise<Blob | undefined> {
  if (!source.startsWith('https://')) return readLocalImage(source);
  const { imageBytes } = await import('../docx/buildArticleDocx');
  const bytes = await imageBytes(source, { fetchImage: imageFetchSource(), fetcher });
  return bytes && readImageData(bytes) ? new Blob([bytes]) : undefined;
}

const withReason = (reason: Message): PublishReply => ({ failure: formatMessage(reason, 'vi'), reason });

// An unreadable body reads as empty, the engine decides what that means; past the
// cap it is a failure of its own.
async function readBody(response: Response): Promise<string> {
  try {
    return await readCappedText(response);
  } catch (error) {
    if (isLimitFailure(error)) throw error;
    return '';
  }
}

// The browser reports a CORS refusal exactly like an unreachable server. In the
// preview, an opaque GET of the server's root tells them apart without repeating
// the request itself; the desktop program lets these requests through.
async function blockedByBrowser(address: string, fetcher: typeof fetch): Promise<boolean> {
  if (isRunningInHost()) return false;
  let origin: string;
  try {
    origin = new URL(address).origin;
  } catch {
    return false;
  }
  try {
    await limitedFetch(`${origin}/`, { method: 'GET', mode: 'no-cors', cache: 'no-store' }, async () => undefined, fetcher);
    return true;
  } catch {
    return false;
  }
}
