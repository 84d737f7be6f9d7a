// @vitest-environment jsdom
import { afterEach, beforeAll, describe, expect, it, vi } from 'vitest';
import { loadEngine } from '../../src/engine';
import { browserBlockedMessage, sendPublishRequest } from '../../src/publish/sendPublishRequest';
import { sanitizePublishResult } from '../../src/publish/sanitizePublishResult';

beforeAll(() => loadEngine());
afterEach(() => {
  delete window.__QUILLORA_IN_HOST__;
});

const request = {
  method: 'POST',
  url: 'https://blog.example/wp-json/wp/v2/posts',
  headers: [
    ['Content-Type', 'application/json'],
    ['Authorization', 'Basic eA=='],
  ] as const,
  body: '{"title":"x"}',
};

describe('sendPublishRequest', () => {
  it('sends without cookies, refuses redirects and reads the whole answer as text', async () => {
    const fetcher = vi.fn(async () => new Response('{"id":5}', { status: 201, statusText: 'Created' }));
    expect(await sendPublishRequest(request, fetcher)).toEqual({ status: 201, statusText: 'Created', body: '{"id":5}' });
    const [address, init] = fetcher.mock.calls[0] as unknown as [string, RequestInit];
    expect(address).toBe(request.url);
    expect(init).toMatchObject({ method: 'POST', body: '{"title":"x"}', credentials: 'omit', redirect: 'error' });
    expect([...(init.headers as Headers)]).toEqual([
      ['authorization', 'Basic eA=='],
      ['content-type', 'application/json'],
    ]);
  });

  it.each<[string, boolean, boolean, string]>([
    ['the preview, server reachable: the browser blocked it', false, true, browserBlockedMessage],
    ['the preview, server unreachable: the network failed', false, false, 'Failed to fetch'],
    ['the desktop program: never probed', true, true, 'Failed to fetch'],
  ])('reports a failure in %s', async (_label, inHost, reachable, failure) => {
    if (inHost) window.__QUILLORA_IN_HOST__ = true;
    const fetcher = vi.fn(async (_address: RequestInfo | URL, init?: RequestInit) => {
      if (init?.mode === 'no-cors' && reachable) return new Response(null, { status: 200 });
      throw new TypeError('Failed to fetch');
    });
    expect(await sendPublishRequest(request, fetcher as typeof fetch)).toEqual({ failure });
    // The probe is a GET of the server's root, never the request again; browsers
    // refuse a no-cors request that does not follow redirects.
    const probes = fetcher.mock.calls
      .slice(1)
      .map(([address, init]) => [address, init?.method, init?.mode, init?.redirect ?? 'follow']);
    expect(probes).toEqual(inHost ? [] : [['https://blog.example/', 'GET', 'no-cors', 'follow']]);
  });
});

describe('sanitizePublishResult', () => {
  it.each<[string, string | undefined, string | undefined]>([
    ['keeps an address without a secret', 'https://blog.example/?p=5', 'https://blog.example/?p=5'],
    ['drops an address holding a secret', 'https://hook.example/s3cr3t+key', undefined],
    ['drops an address holding a URL-encoded secret', 'https://hook.example/s3cr3t%2Bkey', undefined],
  ])('%s and redacts the message', (_label, postUrl, kept) => {
    const raw = { platform: 'webhook', success: true, postId: 5, postUrl, message: 'sent with s3cr3t+key', raw: { x: 1 } } as never;
    expect(sanitizePublishResult(raw, ['s3cr3t+key', undefined, ''])).toEqual({
      platform: 'webhook',
      success: true,
      postId: 5,
      ...(kept ? { postUrl: kept } : {}),
      message: 'sent with [ẩn]',
    });
  });

  it('ignores a secret of only spaces instead of hiding every space', () => {
    const raw = { success: false, message: 'Vui lòng thử lại' };
    expect(sanitizePublishResult(raw, ['   ', 's3cr3t'])).toEqual({ success: false, message: 'Vui lòng thử lại' });
  });
});
