// @vitest-environment jsdom
import { afterEach, describe, expect, it, vi } from 'vitest';
import { formatMessage } from '../../src/i18n/messages';
import { browserBlocked, sendPublishRequest, type PublishReply } from '../../src/publish/sendPublishRequest';
import { imageByteCap } from '../../src/net/limitedFetch';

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

  it('passes on only the listing headers the engine reads', async () => {
    const headers = { 'X-WP-TotalPages': '3', 'X-WP-Total': '41', 'Set-Cookie': 'a=b', Link: '<x>; rel="next"' };
    const fetcher = vi.fn(async () => new Response('[]', { status: 200, statusText: 'OK', headers }));
    expect(await sendPublishRequest(request, fetcher)).toEqual({
      status: 200,
      statusText: 'OK',
      body: '[]',
      headers: { 'x-wp-totalpages': '3', 'x-wp-total': '41' },
    });
  });

  it.each<[string, boolean, boolean, PublishReply]>([
    [
      'the preview, server reachable: the browser blocked it',
      false,
      true,
      { failure: formatMessage(browserBlocked, 'vi'), reason: browserBlocked },
    ],
    ['the preview, server unreachable: the network failed', false, false, { failure: 'Failed to fetch' }],
    ['the desktop program: never probed', true, true, { failure: 'Failed to fetch' }],
  ])('reports a failure in %s', async (_label, inHost, reachable, reply) => {
    if (inHost) window.__QUILLORA_IN_HOST__ = true;
    const fetcher = vi.fn(async (_address: RequestInfo | URL, init?: RequestInit) => {
      if (init?.mode === 'no-cors' && reachable) return new Response(null, { status: 200 });
      throw new TypeError('Failed to fetch');
    });
    expect(await sendPublishRequest(request, fetcher as typeof fetch)).toEqual(reply);
    // The probe is a GET of the server's root, never the request again; browsers
    // refuse a no-cors request that does not follow redirects.
    const probes = fetcher.mock.calls
      .slice(1)
      .map(([address, init]) => [address, init?.method, init?.mode, init?.redirect ?? 'follow']);
    expect(probes).toEqual(inHost ? [] : [['https://blog.example/', 'GET', 'no-cors', 'follow']]);
  });
});

describe('an upload of an image at an https address', () => {
  const address = 'https://cdn.example/phin.png';
  const png = Uint8Array.from([
    0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0, 0, 0, 13, 0x49, 0x48, 0x44, 0x52, 0, 0, 0, 2, 0, 0, 0, 3, 8, 6, 0, 0, 0,
  ]);
  const upload = {
    method: 'POST',
    url: 'https://blog.example/wp-json/wp/v2/media?alt_text=Phin',
    headers: [['Content-Type', 'image/png']] as const,
    bodyImage: address,
  };

  // The image's server and the site, each answering its own address.
  function network(image: () => Response) {
    return vi.fn(async (target: RequestInfo | URL, init?: RequestInit) => {
      if (String(target) === address) return image();
      const body = new Uint8Array(await (init?.body as Blob).arrayBuffer());
      return new Response(JSON.stringify({ id: 91, bytes: [...body] }), { status: 201, statusText: 'Created' });
    });
  }

  it('sends the fetched bytes as the body', async () => {
    const fetcher = network(() => new Response(png, { status: 200 }));
    const reply = await sendPublishRequest(upload, fetcher as typeof fetch);
    expect(reply).toMatchObject({ status: 201 });
    expect(JSON.parse((reply as { body: string }).body)).toEqual({ id: 91, bytes: [...png] });
    expect(fetcher.mock.calls.map(([target]) => String(target))).toEqual([address, upload.url]);
  });

  it.each<[string, () => Response]>([
    ['not an image', () => new Response('<html>not here</html>', { status: 200 })],
    ['an error page', () => new Response(png, { status: 404 })],
    [
      'too big',
      () =>
        new Response(
          new Uint8Array(imageByteCap + 1).fill(1).map((_, i) => png[i] ?? 0),
          { status: 200 },
        ),
    ],
    [
      'unreachable',
      () => {
        throw new TypeError('Failed to fetch');
      },
    ],
  ])('reports an image that is %s as missing and sends nothing to the site', async (_label, image) => {
    const fetcher = network(image);
    expect(await sendPublishRequest(upload, fetcher as typeof fetch)).toEqual({ failure: address, missingImage: true });
    expect(fetcher.mock.calls.map(([target]) => String(target))).toEqual([address]);
  });
});
