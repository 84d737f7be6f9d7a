// The one place publishing touches the network. No cookies go along, a redirect
// is a failure, and an answer is always read to its end as text.
import { isRunningInHost } from '../host/bridge';

export interface PublishHttpRequest {
  method: string;
  url: string;
  headers: ReadonlyArray<readonly [name: string, value: string]>;
  body?: string;
}

// An answer, or the network layer's failure text.
export type PublishReply = { status: number; statusText: string; body: string } | { failure: string };

export const browserBlockedMessage =
  'Trình duyệt đã chặn yêu cầu vì máy chủ không cho phép trang web khác gọi tới (CORS). Chương trình Quillora trên máy tính không có giới hạn này.';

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
    const failure = error instanceof Error ? error.message : String(error);
    return { failure: (await blockedByBrowser(request.url, fetcher)) ? browserBlockedMessage : failure };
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
