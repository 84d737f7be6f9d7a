// The one place publishing touches the network. No cookies go along, a redirect
// is a failure, and an answer is always read to its end as text.
import { isRunningInHost } from '../host/bridge';
import { formatMessage, type Message } from '../i18n/messages';

export interface PublishHttpRequest {
  method: string;
  url: string;
  headers: ReadonlyArray<readonly [name: string, value: string]>;
  body?: string;
}

// An answer, or the network layer's failure text; `blocked` when the failure is the
// browser's refusal of another site's answer, which the program says in its own words.
export type PublishReply = { status: number; statusText: string; body: string } | { failure: string; blocked?: Message };

export const browserBlocked: Message = { code: 'publish.browserBlocked' };

export async function sendPublishRequest(request: PublishHttpRequest, fetcher: typeof fetch = fetch): Promise<PublishReply> {
  const headers = new Headers();
  for (const [name, value] of request.headers) headers.set(name, value);
  let response: Response;
  try {
    response = await fetcher(request.url, {
      method: request.method,
      headers,
      body: request.body,
      credentials: 'omit',
      redirect: 'error',
      cache: 'no-store',
      referrerPolicy: 'no-referrer',
    });
  } catch (error) {
    if (await blockedByBrowser(request.url, fetcher)) return { failure: formatMessage(browserBlocked, 'vi'), blocked: browserBlocked };
    return { failure: error instanceof Error ? error.message : String(error) };
  }
  let body = '';
  try {
    body = await response.text();
  } catch {
    // An unreadable body reads as empty; the engine decides what that means.
  }
  return { status: response.status, statusText: response.statusText, body };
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
    await fetcher(`${origin}/`, { method: 'GET', mode: 'no-cors', credentials: 'omit', cache: 'no-store' });
    return true;
  } catch {
    return false;
  }
}
