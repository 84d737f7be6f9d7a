// @vitest-environment jsdom
import 'fake-indexeddb/auto';
// The six publishing clients against a fake fetch: what goes on the wire (address,
// headers, body members in order), how each answer reads, and what is redacted.
import { afterEach, beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';
import { loadEngine, type HaravanConnection, type WebhookConnection, type WordPressConnection } from '../../src/engine';
import { formatMessage } from '../../src/i18n/messages';
import { haravanTarget } from '../../src/publish/haravan';
import { saveLocalImage, uploadedImage } from '../../src/images/localImages';
import { runPublishOperation } from '../../src/publish/runPublishOperation';
import { operationInput, runTarget } from '../../src/publish/runTarget';
import { browserBlocked } from '../../src/publish/sendPublishRequest';
import type { PublishTarget } from '../../src/publish/target';
import type { PublishRequest, PublishResult as Result } from '../../src/publish/types';
import { webhookTarget } from '../../src/publish/webhook';
import { wordpressTarget } from '../../src/publish/wordpress';
import { webhookArticleMembers, webhookMembers } from '../fixtures';
import { blobOf, png } from '../images/fixtures';

// Each target's two operations as the engine runs them, their message as the Vietnamese
// interface shows it.
type PublishResult = Omit<Result, 'message'> & { message: string };
const shown = (result: Result): PublishResult => ({ ...result, message: formatMessage(result.message, 'vi') });
const operation =
  <Connection extends object>(target: PublishTarget) =>
  async (connection: Connection, request?: PublishRequest) =>
    shown(await runPublishOperation(operationInput(target, { ...connection } as Record<string, unknown>, request)));
const publishToWordPress = operation<WordPressConnection>(wordpressTarget);
const testWordPressConnection = (connection: WordPressConnection) => publishToWordPress(connection);
const publishToHaravan = operation<HaravanConnection>(haravanTarget);
const testHaravanConnection = (connection: HaravanConnection) => publishToHaravan(connection);
const publishToWebhook = operation<WebhookConnection>(webhookTarget);
const testWebhookConnection = (connection: WebhookConnection) => publishToWebhook(connection);
const browserBlockedMessage = formatMessage(browserBlocked, 'vi');
// An answer past the page's cap of 1 MiB.
const oversized = 'x'.repeat(2 ** 20 + 1);
const tooLargeMessage = formatMessage({ code: 'page.answerTooLarge', params: { limit: '1 MiB' } }, 'vi');

interface Sent {
  url: string;
  method: string;
  headers: [string, string][];
  body?: string;
}
// A scripted answer, a thrown network failure, or a server the browser reaches
// but whose answer it refuses to hand over (CORS).
type Answer = { status: number; statusText?: string; body?: string } | { fail: string } | 'blocked';

const httpsRule = 'Kết nối chứa thông tin đăng nhập cần dùng HTTPS. HTTP chỉ được phép với localhost để thử nghiệm.';
const now = 1_767_225_600_000;
let sent: Sent[];
let answers: Answer[];

function fakeFetch(address: RequestInfo | URL, init: RequestInit = {}): Promise<Response> {
  if (init.mode === 'no-cors') {
    // The preview's probe: reachable exactly when the last answer was a CORS refusal.
    return answers.length === 0 && lastWasBlocked
      ? Promise.resolve(new Response(null))
      : Promise.reject(new TypeError('Failed to fetch'));
  }
  expect(init).toMatchObject({ credentials: 'omit', redirect: 'error' });
  sent.push({
    url: String(address),
    method: init.method ?? 'GET',
    headers: [...new Headers(init.headers)],
    ...(init.body === undefined
      ? {}
      : { body: init.body instanceof Blob ? `${init.body.type} ${init.body.size} bytes` : String(init.body) }),
  });
  const answer = answers.shift();
  lastWasBlocked = answer === 'blocked';
  if (answer === undefined) throw new Error(`unexpected request to ${String(address)}`);
  if (answer === 'blocked') return Promise.reject(new TypeError('Failed to fetch'));
  if ('fail' in answer) return Promise.reject(new TypeError(answer.fail));
  return Promise.resolve(
    new Response(answer.status === 204 ? null : (answer.body ?? ''), { status: answer.status, statusText: answer.statusText ?? '' }),
  );
}
let lastWasBlocked = false;

beforeAll(() => loadEngine());
beforeEach(() => {
  sent = [];
  answers = [];
  lastWasBlocked = false;
  vi.stubGlobal('fetch', vi.fn(fakeFetch));
  vi.spyOn(Date, 'now').mockReturnValue(now);
});
afterEach(() => {
  vi.unstubAllGlobals();
  vi.restoreAllMocks();
});

const basic = (credential: string) => `Basic ${Buffer.from(credential, 'latin1').toString('base64')}`;
const json = (value: unknown) => JSON.stringify(value);
const request: PublishRequest = {
  title: 'A < B & C',
  content: '## Mở **đầu**\n\nĐoạn *một*\n- mục',
  metaDescription: 'Mô tả ngắn',
  focusKeyword: 'cà phê',
  status: 'draft',
};
const blocks =
  '<!-- wp:heading {"level":2} -->\n<h2 class="wp-block-heading">Mở **đầu**</h2>\n<!-- /wp:heading -->\n\n' +
  '<!-- wp:paragraph -->\n<p>Đoạn <em>một</em></p>\n<!-- /wp:paragraph -->\n\n' +
  '<!-- wp:list -->\n<ul class="wp-block-list">\n<!-- wp:list-item -->\n<li>mục</li>\n<!-- /wp:list-item -->\n</ul>\n<!-- /wp:list -->';

async function run(operation: () => Promise<PublishResult>, replies: Answer[]): Promise<{ result: PublishResult; sent: Sent[] }> {
  answers = replies;
  const result = await operation();
  expect(answers).toEqual([]);
  return { result, sent };
}

describe('WordPress', () => {
  const site: WordPressConnection = { siteUrl: 'blog.example///', username: ' an ', applicationPassword: 'abcd efgh ijkl mnop' };
  const auth = basic('an:abcdefghijklmnop');
  const posts = 'https://blog.example/wp-json/wp/v2/posts';
  const usersMe = 'https://blog.example/wp-json/wp/v2/users/me';

  it('posts the title escaped as text, the block markup, the status and the excerpt, in that order, with the pasted groups joined', async () => {
    const { result, sent } = await run(
      () => publishToWordPress(site, request),
      [{ status: 201, statusText: 'Created', body: json({ id: 41, link: 'https://blog.example/?p=41', guid: { raw: 'x' } }) }],
    );
    expect(sent).toEqual([
      {
        url: posts,
        method: 'POST',
        headers: [
          ['authorization', auth],
          ['content-type', 'application/json'],
        ],
        body: json({ title: 'A &lt; B &amp; C', content: blocks, status: 'draft', excerpt: 'Mô tả ngắn' }),
      },
    ]);
    expect(result).toEqual({
      success: true,
      postId: 41,
      postUrl: 'https://blog.example/?p=41',
      message: 'Đã đẩy bài viết thành công lên WordPress ở trạng thái "DRAFT" (ID: 41)!',
    });
  });

  it('sends no excerpt without a meta description and names a public post PUBLISH', async () => {
    const { result, sent } = await run(
      () => publishToWordPress(site, { title: 'T', content: 'x', status: 'publish' }),
      [{ status: 201, body: json({ id: 7, link: 'https://blog.example/t/' }) }],
    );
    expect(JSON.parse(sent[0]!.body!)).toEqual({
      title: 'T',
      content: '<!-- wp:paragraph -->\n<p>x</p>\n<!-- /wp:paragraph -->',
      status: 'publish',
    });
    expect(Object.keys(JSON.parse(sent[0]!.body!))).toEqual(['title', 'content', 'status']);
    expect(result.message).toBe('Đã đẩy bài viết thành công lên WordPress ở trạng thái "PUBLISH" (ID: 7)!');
  });

  it.each<[string, Answer, string]>([
    [
      'a 401 with WordPress message',
      {
        status: 401,
        statusText: 'Unauthorized',
        body: json({ code: 'rest_cannot_create', message: 'Sorry, you are not allowed to create posts as this user.' }),
      },
      'Đăng bài thất bại: Sorry, you are not allowed to create posts as this user.',
    ],
    [
      'a 500 with an HTML page',
      { status: 500, statusText: 'Internal Server Error', body: '<html>boom</html>' },
      'Đăng bài thất bại: Lỗi HTTP 500 (Internal Server Error)',
    ],
    ['a network failure', { fail: 'Failed to fetch' }, 'Lỗi kết nối WordPress: Failed to fetch'],
    ['a refused redirect', { fail: 'Load failed' }, 'Lỗi kết nối WordPress: Load failed'],
    ['a 2xx body that is not JSON', { status: 200, body: '<html>' }, 'Lỗi kết nối WordPress: '],
    ['the browser refusing the answer', 'blocked', `Lỗi kết nối WordPress: ${browserBlockedMessage}`],
    ['an answer past the cap', { status: 201, body: oversized }, `Lỗi kết nối WordPress: ${tooLargeMessage}`],
    [
      'an error quoting the password in each of its forms',
      {
        status: 400,
        body: json({ message: `bad abcd efgh ijkl mnop / abcdefghijklmnop / ${auth.slice(6)} / abcd%20efgh%20ijkl%20mnop` }),
      },
      'Đăng bài thất bại: bad [ẩn] / [ẩn] / [ẩn] / [ẩn]',
    ],
  ])('reads %s', async (_label, answer, message) => {
    const { result } = await run(() => publishToWordPress(site, request), [answer]);
    if (message.endsWith(': ')) expect(result.message.startsWith(message)).toBe(true);
    else expect(result).toEqual({ success: false, message });
  });

  it("words the browser's refusal and the program's sentence in English, whatever the password", async () => {
    answers = ['blocked'];
    const one = { ...site, applicationPassword: 'b' };
    const result = await runPublishOperation(operationInput(wordpressTarget, { ...one }, request));
    expect(formatMessage(result.message, 'en')).toBe(
      'Could not connect to WordPress: The browser blocked the request because the server does not allow calls from other websites (CORS). The Quillora desktop app has no such limit.',
    );
  });

  it.each<[string, Answer, PublishResult]>([
    [
      'an account with a name',
      { status: 200, body: json({ id: 3, name: 'Bình <An>' }) },
      { success: true, message: 'Kết nối thành công! Đã xác thực tài khoản "Bình <An>" trên WordPress.' },
    ],
    [
      'an account without a name: the user name as typed',
      { status: 200, body: json({ id: 3, name: '' }) },
      { success: true, message: 'Kết nối thành công! Đã xác thực tài khoản " an " trên WordPress.' },
    ],
    [
      'id 0',
      { status: 200, body: json({ id: 0, name: 'x' }) },
      { success: false, message: 'WordPress chưa xác nhận được tài khoản. Kiểm tra URL REST API và cấu hình website.' },
    ],
    [
      'no JSON at all',
      { status: 200, body: 'ok' },
      { success: false, message: 'WordPress chưa xác nhận được tài khoản. Kiểm tra URL REST API và cấu hình website.' },
    ],
    [
      'a 401 with its message',
      { status: 401, body: json({ code: 'invalid_username', message: 'Unknown username.' }) },
      { success: false, message: 'Lỗi xác thực WordPress (401): Unknown username.' },
    ],
    [
      'a 403 without one',
      { status: 403, body: '' },
      { success: false, message: 'Lỗi xác thực WordPress (403): Kiểm tra tài khoản, Application Password và quyền truy cập users/me.' },
    ],
    [
      'a network failure',
      { fail: 'Failed to fetch' },
      { success: false, message: 'Không thể kết nối đến URL website: Failed to fetch' },
    ],
    [
      'the browser refusing the answer',
      'blocked',
      { success: false, message: `Không thể kết nối đến URL website: ${browserBlockedMessage}` },
    ],
  ])('tests a connection and reads %s', async (_label, answer, expected) => {
    const { result, sent } = await run(() => testWordPressConnection(site), [answer]);
    expect(sent[0]).toEqual({ url: usersMe, method: 'GET', headers: [['authorization', auth]] });
    expect(result).toEqual(expected);
  });

  it.each<[string, string, string | null]>([
    ['plain HTTP to a public host', 'http://blog.example', null],
    ['a user name in the address', 'https://an:pw@blog.example', null],
    ['an address that does not parse', 'https://exa mple', null],
    ['plain HTTP to this machine', 'http://localhost:8080/', 'http://localhost:8080/wp-json/wp/v2/users/me'],
    ['plain HTTP to the loopback address', 'http://127.0.0.1:9/', 'http://127.0.0.1:9/wp-json/wp/v2/users/me'],
  ])('applies the HTTPS rule to %s before any request', async (_label, siteUrl, reached) => {
    const { result, sent } = await run(
      () => testWordPressConnection({ ...site, siteUrl }),
      reached ? [{ status: 200, body: json({ id: 1 }) }] : [],
    );
    expect(sent.map((entry) => entry.url)).toEqual(reached ? [reached] : []);
    if (!reached) expect(result).toEqual({ success: false, message: httpsRule });
    expect(fetch).toHaveBeenCalledTimes(reached ? 1 : 0);
  });

  it('encodes the credential from its Latin-1 bytes, and throws before any request beyond them', async () => {
    const { sent } = await run(
      () => testWordPressConnection({ ...site, username: 'Bình Ñ' }),
      [{ status: 200, body: json({ id: 1 }) }],
    );
    expect(sent[0]!.headers).toEqual([['authorization', basic('Bình Ñ:abcdefghijklmnop')]]);
    await expect(publishToWordPress({ ...site, applicationPassword: 'mật khẩu' }, request)).rejects.toThrow(Error);
    expect(fetch).toHaveBeenCalledTimes(1);
  });

  it("uploads a local image from the project's store once per site, and points the post at the upload", async () => {
    const source = await saveLocalImage(blobOf(png(80), 'image/png'));
    const name = source.slice('local-image:'.length);
    const withImage: PublishRequest = { title: 'Ảnh', content: `![Cà phê & bánh](${source})`, status: 'draft' };
    const image = (id: number) =>
      `<!-- wp:image {"id":${id},"sizeSlug":"full","linkDestination":"none"} -->\n` +
      `<figure class="wp-block-image size-full"><img src="https://blog.example/up/${id}.png" alt="Cà phê &amp; bánh" class="wp-image-${id}"/></figure>\n` +
      '<!-- /wp:image -->';
    const created = { status: 201, statusText: 'Created', body: json({ id: 42, link: 'https://blog.example/?p=42' }) };
    const publish = async () => shown(await runTarget(wordpressTarget, { ...site }, withImage));

    const first = await run(publish, [{ status: 201, body: json({ id: 9, source_url: 'https://blog.example/up/9.png' }) }, created]);
    expect(first.sent).toEqual([
      {
        url: 'https://blog.example/wp-json/wp/v2/media?alt_text=C%C3%A0%20ph%C3%AA%20%26%20b%C3%A1nh',
        method: 'POST',
        headers: [
          ['authorization', auth],
          ['content-disposition', `attachment; filename="${name}"`],
          ['content-type', 'image/png'],
        ],
        body: 'image/png 80 bytes',
      },
      { url: posts, method: 'POST', headers: expect.any(Array), body: json({ title: 'Ảnh', content: image(9), status: 'draft' }) },
    ]);
    expect(first.result).toMatchObject({ success: true, postUrl: 'https://blog.example/?p=42' });
    expect(await uploadedImage(source, 'https://blog.example')).toEqual({ id: 9, url: 'https://blog.example/up/9.png' });

    sent = [];
    const again = await run(publish, [created]);
    expect(again.sent.map((entry) => [entry.url, entry.body])).toEqual([
      [posts, json({ title: 'Ảnh', content: image(9), status: 'draft' })],
    ]);
  });

  it('says an image missing from the project is missing, and sends nothing for it', async () => {
    const source = `local-image:${'b'.repeat(64)}.png`;
    const { result, sent } = await run(
      () => runTarget(wordpressTarget, { ...site }, { title: 'Ảnh', content: `![](${source})` }).then(shown),
      [],
    );
    expect(sent).toEqual([]);
    expect(result).toEqual({
      platform: 'wordpress',
      success: false,
      message: 'Không tìm thấy ảnh trong dự án để tải lên WordPress. Hãy chèn lại ảnh vào bài viết rồi thử lại.',
    });
  });
});

describe('Haravan', () => {
  const shop: HaravanConnection = { shopDomain: 'Ten-Cua-Hang', accessToken: ' tok+en/1 ', blogId: '' };
  const headers: [string, string][] = [
    ['authorization', 'Bearer tok+en/1'],
    ['x-haravan-access-token', 'tok+en/1'],
  ];
  const withJson: [string, string][] = [headers[0]!, ['content-type', 'application/json'], headers[1]!];
  const api = 'https://apis.haravan.com/web';
  const article = (status = 201) => ({ status, statusText: 'Created', body: json({ article: { id: 88, handle: 'a-b-c' } }) });

  it('lists the blogs, then posts to the first one when no blog is named, with the article members in order', async () => {
    const { result, sent } = await run(
      () => publishToHaravan(shop, { ...request, tags: ['x', 'y'] }),
      [{ status: 200, body: json({ blogs: [{ id: 5 }, { id: 6 }] }) }, article()],
    );
    expect(sent.map(({ url, method, headers }) => [method, url, headers])).toEqual([
      ['GET', `${api}/blogs.json`, headers],
      ['POST', `${api}/blogs/5/articles.json`, withJson],
    ]);
    const body = JSON.parse(sent[1]!.body!) as { article: Record<string, unknown> };
    expect(Object.keys(body)).toEqual(['article']);
    expect(Object.keys(body.article)).toEqual(['title', 'body_html', 'summary_html', 'author', 'tags', 'published']);
    expect(body.article).toMatchObject({
      title: 'A &lt; B &amp; C',
      summary_html: 'Mô tả ngắn',
      author: 'Quillora AI',
      tags: 'x, y',
      published: false,
    });
    expect(body.article.body_html).toContain('<h2');
    expect(result).toEqual({
      platform: 'haravan',
      success: true,
      postId: 88,
      postUrl: 'https://ten-cua-hang.myharavan.com/blogs/all/a-b-c',
      message: 'Đã xuất bản thành công bài viết lên Haravan (Bản nháp)!',
    });
  });

  it('posts straight to a named blog, trimmed, and sends the focus keyword as tags', async () => {
    const { result, sent } = await run(
      () => publishToHaravan({ ...shop, blogId: ' 12 ' }, { ...request, status: 'publish' }),
      [article()],
    );
    expect(sent.map((entry) => entry.url)).toEqual([`${api}/blogs/12/articles.json`]);
    expect(JSON.parse(sent[0]!.body!).article).toMatchObject({ tags: 'cà phê', published: true });
    expect(result.message).toBe('Đã xuất bản thành công bài viết lên Haravan (Đã phát hành)!');
  });

  it.each<[string, Answer[], string]>([
    [
      'a shop with no blog',
      [{ status: 200, body: json({ blogs: [] }) }],
      'Cửa hàng Haravan chưa có blog nào. Hãy tạo một blog trong trang quản trị Haravan rồi thử lại.',
    ],
    [
      'a 401 on the blog list',
      [{ status: 401, body: '' }],
      'Lỗi xác thực Haravan (401/403): Access Token không hợp lệ hoặc không có quyền truy cập Articles.',
    ],
    ['a failed blog list', [{ fail: 'Failed to fetch' }], 'Lỗi kết nối tới Haravan: Failed to fetch'],
    [
      'a 401 on the article',
      [
        { status: 200, body: json({ blogs: [{ id: 5 }] }) },
        { status: 401, body: '' },
      ],
      'Lỗi xác thực Haravan (401/403): Access Token không hợp lệ hoặc không có quyền truy cập Articles.',
    ],
    [
      'a 422 with errors',
      [
        { status: 200, body: json({ blogs: [{ id: 5 }] }) },
        { status: 422, body: json({ errors: { title: ['không được để trống'] } }) },
      ],
      'Đăng bài lên Haravan thất bại: {"title":["không được để trống"]}',
    ],
    [
      'a 500 without errors',
      [
        { status: 200, body: json({ blogs: [{ id: 5 }] }) },
        { status: 500, statusText: 'Internal Server Error', body: 'x' },
      ],
      'Đăng bài lên Haravan thất bại: HTTP 500 (Internal Server Error)',
    ],
    [
      'an error quoting the token, plainly and encoded',
      [
        { status: 200, body: json({ blogs: [{ id: 5 }] }) },
        { status: 422, body: json({ errors: 'tok+en/1 tok%2Ben%2F1  tok+en/1 ' }) },
      ],
      'Đăng bài lên Haravan thất bại: "[ẩn] [ẩn] [ẩn]"',
    ],
    ['the browser refusing the answer', ['blocked'], `Lỗi kết nối tới Haravan: ${browserBlockedMessage}`],
  ])('reads %s', async (_label, replies, message) => {
    const { result } = await run(() => publishToHaravan(shop, request), replies);
    expect(result).toEqual({ platform: 'haravan', success: false, message });
  });

  it.each<[string, HaravanConnection, Answer | null, string]>([
    [
      'counts the blogs',
      shop,
      { status: 200, body: json({ blogs: [{ id: 1 }, { id: 2 }] }) },
      'Kết nối Haravan thành công! Cửa hàng "ten-cua-hang.myharavan.com" có 2 danh mục blog.',
    ],
    ['reads a refused token', shop, { status: 403, body: '' }, 'Access Token Haravan không hợp lệ hoặc đã hết hạn.'],
    [
      'reads another status',
      shop,
      { status: 502, statusText: 'Bad Gateway', body: '' },
      'Không thể kết nối Haravan: HTTP 502 (Bad Gateway)',
    ],
    ['reads a network failure', shop, { fail: 'Failed to fetch' }, 'Lỗi kết nối Haravan: Failed to fetch'],
    ['asks for a blank token', { ...shop, accessToken: '  ' }, null, 'Vui lòng nhập đầy đủ Shop Domain và Access Token Haravan.'],
    ['refuses plain HTTP to a public shop', { ...shop, shopDomain: 'http://shop.example' }, null, httpsRule],
  ])('tests a connection: %s', async (_label, connection, answer, message) => {
    const { result, sent } = await run(() => testHaravanConnection(connection), answer ? [answer] : []);
    expect(sent.map(({ url, method, headers }) => [method, url, headers])).toEqual(
      answer ? [['GET', `${api}/blogs.json`, headers]] : [],
    );
    expect(result).toEqual({ platform: 'haravan', success: message.includes('thành công'), message });
  });

  it.each<[string, HaravanConnection, string]>([
    ['no shop', { ...shop, shopDomain: '' }, 'Vui lòng cung cấp tên miền cửa hàng Haravan (ví dụ: ten-cua-hang.myharavan.com).'],
    ['no token', { ...shop, accessToken: '' }, 'Vui lòng cung cấp Access Token của Haravan API.'],
    ['plain HTTP to a public shop', { ...shop, shopDomain: 'http://shop.example' }, httpsRule],
  ])('asks a publish for %s and sends nothing', async (_label, connection, message) => {
    const { result, sent } = await run(() => publishToHaravan(connection, request), []);
    expect(result).toEqual({ platform: 'haravan', success: false, message });
    expect(sent).toEqual([]);
  });

  it.each<[string, string, string, string]>([
    [
      'an https address as the API base',
      'https://127.0.0.1:8443/',
      'https://127.0.0.1:8443/web/blogs.json',
      'http://127.0.0.1:8443/blogs/all/a-b-c',
    ],
    ['a local shop over http', 'localhost:8080', 'http://localhost:8080/web/blogs.json', 'http://localhost:8080/blogs/all/a-b-c'],
  ])('reaches %s', async (_label, shopDomain, listed, viewed) => {
    const { result, sent } = await run(
      () => publishToHaravan({ ...shop, shopDomain }, request),
      [{ status: 200, body: json({ blogs: [{ id: 'b1' }] }) }, article()],
    );
    expect(sent.map((entry) => entry.url)).toEqual([listed, listed.replace('blogs.json', 'blogs/b1/articles.json')]);
    expect(result.postUrl).toBe(viewed);
  });
});

describe('webhook', () => {
  const hook: WebhookConnection = {
    webhookUrl: ' https://hooks.example/in/k3y ',
    secretToken: ' s3cret ',
    customHeaders: { 'X-Site': 'blog', Authorization: 'Basic old' },
  };
  const address = 'https://hooks.example/in/k3y';

  it('sends the article document with its members in order and the token headers replacing a custom Authorization', async () => {
    const { result, sent } = await run(
      () => publishToWebhook(hook, request),
      [{ status: 201, body: json({ pageUrl: 'https://landing.example/p/1' }) }],
    );
    expect(sent[0]!.url).toBe(address);
    expect(sent[0]!.headers).toEqual([
      ['authorization', 'Bearer s3cret'],
      ['content-type', 'application/json'],
      ['x-site', 'blog'],
      ['x-webhook-token', 's3cret'],
    ]);
    const body = JSON.parse(sent[0]!.body!) as Record<string, unknown> & { article: Record<string, unknown> };
    expect(Object.keys(body)).toEqual(webhookMembers);
    expect(body).toMatchObject({ source: 'Quillora - AI SEO & Multi-Channel Script Writer', event: 'article.publish', timestamp: now });
    expect(Object.keys(body.article)).toEqual(webhookArticleMembers);
    expect(body.article).toMatchObject({
      title: 'A < B & C',
      contentMarkdown: request.content,
      metaDescription: 'Mô tả ngắn',
      focusKeyword: 'cà phê',
      tags: ['cà phê'],
      status: 'draft',
    });
    expect(result).toEqual({
      platform: 'webhook',
      success: true,
      postUrl: 'https://landing.example/p/1',
      message: 'Đã gửi thành công dữ liệu bài viết tới Webhook (201 OK)!',
    });
  });

  it('keeps a custom Authorization without a token, and falls back on the hidden address for the view link', async () => {
    const { result, sent } = await run(
      () => publishToWebhook({ ...hook, secretToken: '' }, { title: '', content: 'x' }),
      [{ status: 200, body: '' }],
    );
    expect(sent[0]!.headers).toEqual([
      ['authorization', 'Basic old'],
      ['content-type', 'application/json'],
      ['x-site', 'blog'],
    ]);
    expect(JSON.parse(sent[0]!.body!).article).toMatchObject({
      title: 'Bài viết chưa có tiêu đề',
      tags: [],
      status: 'draft',
      metaDescription: '',
      focusKeyword: '',
    });
    expect(result).toEqual({ platform: 'webhook', success: true, message: 'Đã gửi thành công dữ liệu bài viết tới Webhook (200 OK)!' });
  });

  it.each<[string, Answer, string]>([
    [
      'a 500 with a long body, cut at 100 characters',
      { status: 500, statusText: 'Internal Server Error', body: 'x'.repeat(300) },
      `Webhook phản hồi lỗi: HTTP 500 Internal Server Error - ${'x'.repeat(100)}`,
    ],
    [
      'a 404 with no body, ending in a space',
      { status: 404, statusText: 'Not Found', body: '' },
      'Webhook phản hồi lỗi: HTTP 404 Not Found ',
    ],
    [
      'an error quoting the address, the token and a header value',
      { status: 400, statusText: 'Bad Request', body: `<${address}> (s3cret) blog` },
      'Webhook phản hồi lỗi: HTTP 400 Bad Request - <[ẩn]> ([ẩn]) [ẩn]',
    ],
    ['a network failure', { fail: 'Failed to fetch' }, 'Lỗi kết nối Webhook: Failed to fetch'],
    ['the browser refusing the answer', 'blocked', `Lỗi kết nối Webhook: ${browserBlockedMessage}`],
    ['an error past the cap', { status: 500, body: oversized }, `Lỗi kết nối Webhook: ${tooLargeMessage}`],
  ])('reads %s', async (_label, answer, message) => {
    const { result } = await run(() => publishToWebhook(hook, request), [answer]);
    expect(result).toEqual({ platform: 'webhook', success: false, message });
  });

  it.each<[string, WebhookConnection, Answer | null, string, boolean]>([
    ['pings a receiver', hook, { status: 204, body: '' }, 'Kết nối Webhook thành công (HTTP 204)!', true],
    [
      'reads a refusal',
      hook,
      { status: 401, statusText: 'Unauthorized', body: '' },
      'Webhook phản hồi mã HTTP 401: Unauthorized',
      false,
    ],
    ['reads a network failure', hook, { fail: 'Failed to fetch' }, 'Không thể kết nối tới Webhook: Failed to fetch', false],
    ['asks for an address with a scheme', { webhookUrl: 'hooks.example/in' }, null, 'Vui lòng nhập URL Webhook hợp lệ.', false],
    ['refuses plain HTTP to a public host', { webhookUrl: 'http://hooks.example/in' }, null, httpsRule, false],
  ])('tests a connection: %s', async (_label, connection, answer, message, success) => {
    const { result, sent } = await run(() => testWebhookConnection(connection), answer ? [answer] : []);
    expect(result).toEqual({ platform: 'webhook', success, message });
    if (!answer) return expect(sent).toEqual([]);
    expect(JSON.parse(sent[0]!.body!)).toEqual({
      source: 'Quillora',
      event: 'ping',
      timestamp: now,
      message: 'Kiểm tra kết nối Webhook từ Quillora',
    });
    expect(Object.keys(JSON.parse(sent[0]!.body!))).toEqual(['source', 'event', 'timestamp', 'message']);
  });

  it('asks a publish for an address that is not http or https and sends nothing', async () => {
    const { result, sent } = await run(() => publishToWebhook({ webhookUrl: 'hooks.example/in' }, request), []);
    expect(result).toEqual({
      platform: 'webhook',
      success: false,
      message: 'Vui lòng cung cấp URL Webhook hợp lệ (bắt đầu bằng http:// hoặc https://).',
    });
    expect(sent).toEqual([]);
  });
});
