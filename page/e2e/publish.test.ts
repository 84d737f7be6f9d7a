// Publishing from the preview in Chromium: the Settings test and the dialog against
// a real WordPress, a Haravan shop and a webhook receiver on loopback.
import { spawnSync } from 'node:child_process';
import { createHash } from 'node:crypto';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import type { Page } from 'playwright-core';
import { shareBuiltPage } from './browser';
import {
  blockNames,
  haravanTokens,
  openPublishingContext,
  shopStamp,
  startHaravanStandIn,
  startWebhookReceiver,
  startWordPress,
  stopWordPress,
  wordpressApi,
  type StandIn,
  type WordPressSite,
} from './publish-stand-ins';
import { backupOf, makeArticle, webhookArticleMembers, webhookMembers } from './fixtures';
import { answerDialogs } from './dialogs';

const built = shareBuiltPage();

// WordPress's own parser on a stored post: each list block, whether ordered, and the names of its inner blocks.
function listItems(site: WordPressSite, id: number): { ordered: boolean; items: string[] }[] {
  const code = [
    '[$dir, $id] = array_slice($argv, 1);',
    "define('ABSPATH', $dir . '/site/');",
    "$_SERVER['HTTP_HOST'] = '127.0.0.1';",
    "require ABSPATH . 'wp-load.php';",
    "$lists = array_filter(parse_blocks(get_post((int) $id)->post_content), fn ($b) => $b['blockName'] === 'core/list');",
    "echo json_encode(array_values(array_map(fn ($b) => ['ordered' => !empty($b['attrs']['ordered']), 'items' => array_column($b['innerBlocks'], 'blockName')], $lists)));",
  ].join('\n');
  const listed = spawnSync('php', ['-r', code, '--', site.folder, String(id)], { encoding: 'utf8' });
  if (listed.status !== 0) throw new Error(`parse_blocks failed: ${listed.stderr}`);
  return JSON.parse(listed.stdout) as { ordered: boolean; items: string[] }[];
}

// WordPress's own parser on a stored post: every block with its attributes and inner blocks.
interface ParsedBlock {
  name: string;
  attrs: Record<string, unknown>;
  html: string;
  inner: ParsedBlock[];
}
function parsedBlocks(site: WordPressSite, id: number): ParsedBlock[] {
  const code = [
    '[$dir, $id] = array_slice($argv, 1);',
    "define('ABSPATH', $dir . '/site/');",
    "$_SERVER['HTTP_HOST'] = '127.0.0.1';",
    "require ABSPATH . 'wp-load.php';",
    "function tree($blocks) { return array_values(array_map(fn ($b) => ['name' => $b['blockName'], 'attrs' => (object) $b['attrs'], 'html' => $b['innerHTML'], 'inner' => tree($b['innerBlocks'])], array_filter($blocks, fn ($b) => $b['blockName'] !== null))); }",
    'echo json_encode(tree(parse_blocks(get_post((int) $id)->post_content)));',
  ].join('\n');
  const parsed = spawnSync('php', ['-r', code, '--', site.folder, String(id)], { encoding: 'utf8' });
  if (parsed.status !== 0) throw new Error(`parse_blocks failed: ${parsed.stderr}`);
  return JSON.parse(parsed.stdout) as ParsedBlock[];
}

// A 1×1 PNG, as a file the user inserted, and its source in the article.
const picture = Buffer.from(
  'iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNk+M9QDwADhgGAWjR9awAAAABJRU5ErkJggg==',
  'base64',
);
const pictureSource = `local-image:${createHash('sha256').update(picture).digest('hex')}.png`;
const richBody = [
  'Đọc [giới thiệu](/gioi-thieu/) và [nguồn](https://example.com/nguon){target="_blank"}.',
  '- Một\n  - Một a\n- Hai',
  '3. Ba\n4. Bốn',
  '| Tên | Giá |\n| --- | --- |\n| Cà phê | **25.000đ** |',
  '![Ảnh web](https://example.com/anh.jpg)',
  `![Lông vũ](${pictureSource})`,
].join('\n\n');

const started = startWordPress();
const wordpress = 'skipped' in started ? undefined : started;
if (!wordpress) console.warn(`Skipping the tests against a real WordPress: ${(started as { skipped: string }).skipped}`);
afterAll(() => wordpress && stopWordPress(wordpress));

const browserBlocked =
  'Trình duyệt đã chặn yêu cầu vì máy chủ không cho phép trang web khác gọi tới (CORS). Chương trình Quillora trên máy tính không có giới hạn này.';
const httpsRule = 'Kết nối chứa thông tin đăng nhập cần dùng HTTPS. HTTP chỉ được phép với localhost để thử nghiệm.';

const body = [
  '## Mở đầu & "giới thiệu"',
  'Đoạn có **chữ đậm** và *nghiêng* <b>thẻ</b>.',
  '- Mục một\n- Mục hai',
  '1. Bước một\n2. Bước hai',
  '> Trích dẫn hay',
  '### Kết',
  'Đoạn cuối.',
].join('\n\n');
// The body's block markup as documented, written out.
const blocks = [
  '<!-- wp:heading {"level":2} -->\n<h2 class="wp-block-heading">Mở đầu &amp; &quot;giới thiệu&quot;</h2>\n<!-- /wp:heading -->',
  '<!-- wp:paragraph -->\n<p>Đoạn có <strong>chữ đậm</strong> và <em>nghiêng</em> &lt;b&gt;thẻ&lt;/b&gt;.</p>\n<!-- /wp:paragraph -->',
  '<!-- wp:list -->\n<ul class="wp-block-list">\n<!-- wp:list-item -->\n<li>Mục một</li>\n<!-- /wp:list-item -->\n\n' +
    '<!-- wp:list-item -->\n<li>Mục hai</li>\n<!-- /wp:list-item -->\n</ul>\n<!-- /wp:list -->',
  '<!-- wp:list {"ordered":true} -->\n<ol class="wp-block-list">\n<!-- wp:list-item -->\n<li>Bước một</li>\n<!-- /wp:list-item -->\n\n' +
    '<!-- wp:list-item -->\n<li>Bước hai</li>\n<!-- /wp:list-item -->\n</ol>\n<!-- /wp:list -->',
  '<!-- wp:quote -->\n<blockquote class="wp-block-quote"><p>Trích dẫn hay</p></blockquote>\n<!-- /wp:quote -->',
  '<!-- wp:heading {"level":3} -->\n<h3 class="wp-block-heading">Kết</h3>\n<!-- /wp:heading -->',
  '<!-- wp:paragraph -->\n<p>Đoạn cuối.</p>\n<!-- /wp:paragraph -->',
].join('\n\n');

const article = (id: string, title: string, content = body) =>
  makeArticle({
    id,
    title,
    metaDescription: 'Mô tả ngắn cho bài & "trích"',
    focusKeyword: 'cà phê',
    lsiKeywords: ['rang xay', 'pha phin'],
    content,
    updatedAt: 2,
  });

interface Opened {
  page: Page;
  alerts: string[];
  // Every request that left the page for somewhere other than the page's own server.
  outgoing: string[];
}

async function openWithArticles(
  articles = [article('art-pub', 'A < B & C: cà phê'), article('art-empty', 'Bài trống', ' \n\t ')],
  images: { source: string; data: string }[] = [],
): Promise<Opened> {
  const context = await openPublishingContext(built.browser);
  const page = await context.newPage();
  const opened: Opened = { page, alerts: [], outgoing: [] };
  await answerDialogs(page, ({ message }) => (opened.alerts.push(message), true));
  page.on('request', (request) => {
    if (request.resourceType() === 'fetch' && !request.url().startsWith(built.server.origin))
      opened.outgoing.push(`${request.method()} ${request.url()}`);
  });
  await page.goto(`${built.server.origin}/index.html`);
  const backup = { ...backupOf(articles), ...(images.length > 0 ? { images } : {}) };
  const chooser = page.waitForEvent('filechooser');
  await page.getByTestId('btn-topbar-more').click();
  await page.getByTestId('menu-item-import-backup').click();
  await (await chooser).setFiles({ name: 'backup.json', mimeType: 'application/json', buffer: Buffer.from(JSON.stringify(backup)) });
  await expect.poll(() => opened.alerts.length).toBe(2);
  opened.alerts.length = 0;
  await editArticle(page, articles[0]!.id);
  return opened;
}

async function editArticle(page: Page, id: string) {
  await page.getByTestId('btn-my-articles').click();
  await page.getByTestId(`btn-edit-article-${id}`).click();
  await page.getByTestId('btn-topbar-publish').waitFor();
}

async function fillWordPress(page: Page, siteUrl: string, user: string, password: string) {
  await page.getByTestId('input-wp-url').fill(siteUrl);
  await page.getByTestId('input-wp-user').fill(user);
  await page.getByTestId('input-wp-pass').fill(password);
}

const resultBox = (page: Page) => page.getByTestId('publish-result-box');
async function finished(page: Page): Promise<string> {
  await expect.poll(() => resultBox(page).count(), { timeout: 15_000 }).toBe(1);
  return (await resultBox(page).textContent()) ?? '';
}
const postIdOf = (text: string) => Number(/\(ID: (\d+)\)/.exec(text)?.[1]);

describe.skipIf(!wordpress)('publishing to a real WordPress from the preview', () => {
  const site = wordpress as WordPressSite;

  it('tests the connection on the Settings tab, and reads a wrong application password as WordPress words it', async () => {
    const context = await openPublishingContext(built.browser);
    const page = await context.newPage();
    await page.goto(`${built.server.origin}/index.html`);
    await page.getByTestId('btn-settings').click();
    await page.getByTestId('tab-wordpress-config').click();
    await page.getByTestId('input-wp-url').fill(`${site.url}/`);
    await page.getByTestId('input-wp-user').fill(site.user);
    await page.getByTestId('input-wp-app-pass').fill(site.applicationPassword);
    await page.getByTestId('btn-test-wordpress').click();
    const me = await wordpressApi(site, '/users/me');
    await expect
      .poll(() => page.getByTestId('wordpress-result').textContent(), { timeout: 15_000 })
      .toBe(`Kết nối thành công! Đã xác thực tài khoản "${String(me.body.name)}" trên WordPress.`);

    const wrong = 'abcd EFGH ijkl MNOP qrst UVWX';
    const refused = await wordpressApi(site, '/users/me', wrong);
    expect(refused.status).toBe(401);
    await page.getByTestId('input-wp-app-pass').fill(wrong);
    await page.getByTestId('btn-test-wordpress').click();
    await expect
      .poll(() => page.getByTestId('wordpress-result').textContent(), { timeout: 15_000 })
      .toBe(`Lỗi xác thực WordPress (401): ${String(refused.body.message)}`);
    await context.close();
  });

  it('publishes a draft, then a public post, both read back from WordPress as sent', async () => {
    const { page, alerts } = await openWithArticles();
    await page.getByTestId('btn-topbar-publish').click();
    // Pasted as WordPress shows it, in groups; sent without the spaces.
    await fillWordPress(page, site.url, site.user, site.applicationPassword);
    await page.getByTestId('btn-do-publish').click();
    const draft = await finished(page);
    expect(draft).toContain('Thành công!');
    expect(draft).toContain('Đã đẩy bài viết thành công lên WordPress ở trạng thái "DRAFT" (ID: ');
    const draftId = postIdOf(draft);

    const read = await wordpressApi(site, `/posts/${draftId}?context=edit`);
    const post = read.body as {
      title: { raw: string };
      content: { raw: string };
      excerpt: { raw: string };
      status: string;
      link: string;
    };
    // Sent as text, as the body's: the site shows "<" and "&", and runs no markup a model wrote.
    expect(post.title.raw).toBe('A &lt; B &amp; C: cà phê');
    expect(post.content.raw).toBe(blocks);
    expect(post.status).toBe('draft');
    expect(post.excerpt.raw).toBe('Mô tả ngắn cho bài &amp; &quot;trích&quot;');
    expect(listItems(site, draftId)).toEqual([
      { ordered: false, items: ['core/list-item', 'core/list-item'] },
      { ordered: true, items: ['core/list-item', 'core/list-item'] },
    ]);
    expect(blockNames(site, draftId)).toEqual([
      'core/heading',
      'core/paragraph',
      'core/list',
      'core/list',
      'core/quote',
      'core/heading',
      'core/paragraph',
    ]);

    const link = page.getByTestId('publish-result-link');
    expect([await link.getAttribute('href'), await link.getAttribute('target'), await link.getAttribute('rel')]).toEqual([
      post.link,
      '_blank',
      'noopener noreferrer',
    ]);

    await page.getByTestId('btn-status-publish').click();
    await page.getByTestId('btn-do-publish').click();
    const published = await finished(page);
    expect(published).toContain('"PUBLISH"');
    const publicPost = await wordpressApi(site, `/posts/${postIdOf(published)}?context=edit`);
    expect(publicPost.body.status).toBe('publish');
    expect(alerts).toEqual([]);
  });

  it('publishes links, nested and numbered lists, a table and images, the local one uploaded to the media library once', async () => {
    const { page, alerts } = await openWithArticles(
      [article('art-rich', 'Bài có ảnh', richBody)],
      [{ source: pictureSource, data: picture.toString('base64') }],
    );
    await page.getByTestId('btn-topbar-publish').click();
    await fillWordPress(page, site.url, site.user, site.applicationPassword);
    await page.getByTestId('btn-do-publish').click();
    const id = postIdOf(await finished(page));
    expect(alerts).toEqual([]);

    const blocks = parsedBlocks(site, id);
    expect(blocks.map((block) => block.name)).toEqual([
      'core/paragraph',
      'core/list',
      'core/list',
      'core/table',
      'core/image',
      'core/image',
    ]);
    const [paragraph, bullets, numbered, table, urlImage, localImage] = blocks as [
      ParsedBlock,
      ParsedBlock,
      ParsedBlock,
      ParsedBlock,
      ParsedBlock,
      ParsedBlock,
    ];
    expect(paragraph.html).toContain('<a href="/gioi-thieu/">giới thiệu</a>');
    expect(paragraph.html).toContain('<a href="https://example.com/nguon" target="_blank" rel="noopener noreferrer">nguồn</a>');
    // One list block per list, the nested list inside its item.
    expect(bullets.attrs).toEqual({});
    expect(bullets.inner.map((item) => [item.name, item.inner.map((inner) => [inner.name, inner.inner.length])])).toEqual([
      ['core/list-item', [['core/list', 1]]],
      ['core/list-item', []],
    ]);
    expect(numbered.attrs).toEqual({ ordered: true, start: 3 });
    expect(numbered.inner.map((item) => item.name)).toEqual(['core/list-item', 'core/list-item']);
    expect(table.html).toContain(
      '<thead><tr><th>Tên</th><th>Giá</th></tr></thead><tbody><tr><td>Cà phê</td><td><strong>25.000đ</strong></td></tr></tbody>',
    );
    expect(urlImage.html).toContain('<img src="https://example.com/anh.jpg" alt="Ảnh web"/>');

    // The local image is an attachment of the site with its alternative text, and the post shows it.
    const attachment = localImage.attrs.id as number;
    expect(localImage.attrs).toEqual({ id: attachment, sizeSlug: 'full', linkDestination: 'none' });
    const media = (await wordpressApi(site, `/media/${attachment}?context=edit`)).body as {
      alt_text: string;
      source_url: string;
      media_type: string;
    };
    expect([media.alt_text, media.media_type]).toEqual(['Lông vũ', 'image']);
    expect(localImage.html).toContain(`<img src="${media.source_url}" alt="Lông vũ" class="wp-image-${attachment}"/>`);
    const post = (await wordpressApi(site, `/posts/${id}?context=edit`)).body as { content: { raw: string } };
    expect(post.content.raw).toContain(`<!-- wp:image {"id":${attachment},"sizeSlug":"full","linkDestination":"none"} -->`);

    // Published again, the post points at the same attachment: nothing is uploaded twice.
    const uploads = async () => ((await wordpressApi(site, '/media?per_page=100')).body as unknown as unknown[]).length;
    const before = await uploads();
    await page.getByTestId('btn-do-publish').click();
    await expect.poll(async () => postIdOf((await resultBox(page).textContent()) ?? ''), { timeout: 15_000 }).not.toBe(id);
    const again = parsedBlocks(site, postIdOf((await resultBox(page).textContent()) ?? ''));
    expect(again[5]!.attrs.id).toBe(attachment);
    expect(await uploads()).toBe(before);
  });

  it('keeps target, status and last result across closing, other screens and other articles', async () => {
    const { page } = await openWithArticles();
    await page.getByTestId('btn-topbar-publish').click();
    await fillWordPress(page, site.url, site.user, site.applicationPassword);
    await page.getByTestId('btn-status-publish').click();
    await page.getByTestId('btn-do-publish').click();
    const shown = await finished(page);

    await page.getByTestId('btn-close-publish-modal').click();
    await page.getByTestId('btn-settings').click();
    await page.getByTestId('page-settings').waitFor();
    await editArticle(page, 'art-empty');
    await page.getByTestId('btn-topbar-more').click();
    await page.getByTestId('menu-item-publish-cms').click();
    expect(await resultBox(page).textContent()).toBe(shown);
    expect(await page.getByTestId('tab-platform-wordpress').getAttribute('aria-selected')).toBe('true');
    expect(await page.getByTestId('btn-status-publish').getAttribute('aria-pressed')).toBe('true');
    // The fields come back from the store, where the publish saved them.
    expect(await page.getByTestId('input-wp-url').inputValue()).toBe(site.url);

    await page.getByTestId('tab-platform-webhook').click();
    await page.getByTestId('btn-close-publish-modal').click();
    await page.getByTestId('btn-wordpress-publish').click();
    expect(await page.getByTestId('tab-platform-webhook').getAttribute('aria-selected')).toBe('true');
    expect(await resultBox(page).count()).toBe(0);
  });

  it('reads a wrong application password as WordPress words it, and hides a password quoted back', async () => {
    const { page } = await openWithArticles();
    const wrong = 'zzzz yyyy xxxx wwww vvvv uuuu';
    const refused = await wordpressApi(site, '/posts', wrong, { method: 'POST', body: '{"title":"x"}' });
    expect(refused.status).toBe(401);
    await page.getByTestId('btn-topbar-publish').click();
    await fillWordPress(page, site.url, site.user, wrong);
    await page.getByTestId('btn-do-publish').click();
    expect(await finished(page)).toContain(`Đăng bài thất bại: ${String(refused.body.message)}`);

    const quoting = await startWebhookReceiver();
    quoting.cors = true;
    try {
      await fillWordPress(page, quoting.origin, site.user, 'abcd efgh ijkl mnop');
      await page.getByTestId('btn-test-cms-connection').click();
      const text = await finished(page);
      expect(text).toContain('Lỗi xác thực WordPress (401): The password [ẩn] is not correct.');
      expect(text).not.toContain('abcdefgh');
    } finally {
      await quoting.close();
    }
  });

  it('sends nothing for missing fields, plain HTTP to a public host or an empty body', async () => {
    const { page, alerts, outgoing } = await openWithArticles();
    await page.getByTestId('btn-topbar-publish').click();
    await fillWordPress(page, site.url, '', site.applicationPassword);
    await page.getByTestId('btn-test-cms-connection').click();
    await page.getByTestId('btn-do-publish').click();
    await expect.poll(() => alerts.length).toBe(2);
    expect(alerts).toEqual([
      'Vui lòng điền đầy đủ URL trang web, tên người dùng và mật khẩu ứng dụng WordPress.',
      'Vui lòng điền đầy đủ thông tin kết nối WordPress.',
    ]);

    await fillWordPress(page, 'http://blog.example', site.user, site.applicationPassword);
    await page.getByTestId('btn-do-publish').click();
    expect(await finished(page)).toContain(httpsRule);

    await fillWordPress(page, site.url, site.user, site.applicationPassword);
    await page.getByTestId('btn-close-publish-modal').click();
    await editArticle(page, 'art-empty');
    await page.getByTestId('btn-topbar-publish').click();
    await page.getByTestId('btn-do-publish').click();
    await expect.poll(() => alerts.length).toBe(3);
    expect(alerts[2]).toBe('Bài viết chưa có nội dung văn bản để xuất bản. Hãy cho AI viết bài hoặc soạn thảo trước.');
    expect(outgoing).toEqual([]);
  });
});

describe('publishing to a Haravan shop and a webhook from the preview', () => {
  let shop: Awaited<ReturnType<typeof startHaravanStandIn>>;
  let hook: StandIn;
  beforeAll(async () => {
    [shop, hook] = await Promise.all([startHaravanStandIn(), startWebhookReceiver()]);
  });
  afterAll(() => Promise.all([shop?.close(), hook?.close()]));

  async function haravan(page: Page, token: string, blogId = '') {
    await page.getByTestId('tab-platform-haravan').click();
    await page.getByTestId('input-hrv-domain').fill(shop.origin);
    await page.getByTestId('input-hrv-token').fill(token);
    await page.getByTestId('input-hrv-blog-id').fill(blogId);
  }
  const reached = (standIn: StandIn) =>
    standIn.received
      .filter((entry) => entry.method !== 'OPTIONS' && entry.path !== '/')
      .map((entry) => `${entry.method} ${entry.path}`);

  it('says the browser blocked the answer when a service sends no CORS headers', async () => {
    shop.cors = hook.cors = false;
    shop.received.length = hook.received.length = 0;
    const { page } = await openWithArticles();
    await page.getByTestId('btn-topbar-publish').click();
    await haravan(page, haravanTokens.good);
    await page.getByTestId('btn-do-publish').click();
    expect(await finished(page)).toContain(`Lỗi kết nối tới Haravan: ${browserBlocked}`);

    await page.getByTestId('tab-platform-webhook').click();
    await page.getByTestId('input-webhook-url').fill(`${hook.origin}/hook`);
    await page.getByTestId('btn-do-publish').click();
    expect(await finished(page)).toContain(`Lỗi kết nối Webhook: ${browserBlocked}`);
  });

  it('publishes to the shop over HTTPS: the first blog when none is named, and every refusal in its words', async () => {
    shop.cors = true;
    shop.received.length = 0;
    const { page } = await openWithArticles();
    await page.getByTestId('btn-topbar-publish').click();
    await haravan(page, haravanTokens.good);
    await page.getByTestId('btn-test-cms-connection').click();
    const host = new URL(shop.origin).host;
    expect(await finished(page)).toContain(`Kết nối Haravan thành công! Cửa hàng "${host}" có 2 danh mục blog.`);

    await page.getByTestId('btn-status-publish').click();
    await page.getByTestId('btn-do-publish').click();
    const text = await finished(page);
    expect(text).toContain('Đã xuất bản thành công bài viết lên Haravan (Đã phát hành)!');
    expect(await page.getByTestId('publish-result-link').getAttribute('href')).toBe(`http://${host}/blogs/all/bai-viet-1`);
    expect(reached(shop)).toEqual(['GET /web/blogs.json', 'GET /web/blogs.json', 'POST /web/blogs/1001/articles.json']);
    const posted = shop.received.find((entry) => entry.method === 'POST')!;
    expect(Object.keys((JSON.parse(posted.body) as { article: object }).article)).toEqual([
      'title',
      'body_html',
      'summary_html',
      'author',
      'tags',
      'published',
    ]);
    expect(JSON.parse(posted.body).article).toMatchObject({
      title: 'A &lt; B &amp; C: cà phê',
      tags: 'rang xay, pha phin',
      published: true,
    });
    expect(posted.headers).toEqual(
      expect.arrayContaining([
        ['x-haravan-access-token', haravanTokens.good],
        ['authorization', `Bearer ${haravanTokens.good}`],
      ]),
    );
    expect(posted.headers.some(([name]) => name === 'cookie')).toBe(false);

    for (const [token, message] of [
      [haravanTokens.noBlog, 'Cửa hàng Haravan chưa có blog nào. Hãy tạo một blog trong trang quản trị Haravan rồi thử lại.'],
      [haravanTokens.expired, 'Lỗi xác thực Haravan (401/403): Access Token không hợp lệ hoặc không có quyền truy cập Articles.'],
      [haravanTokens.invalid, 'Đăng bài lên Haravan thất bại: {"title":["can\'t be blank"],"body_html":["is too long"]}'],
    ]) {
      await page.getByTestId('input-hrv-token').fill(token!);
      await page.getByTestId('btn-do-publish').click();
      const failed = await finished(page);
      expect(failed).toContain('Thao tác không thành công');
      expect(failed).toContain(message);
    }
    expect(reached(shop).slice(3)).toEqual([
      'GET /web/blogs.json',
      'GET /web/blogs.json',
      'GET /web/blogs.json',
      'POST /web/blogs/1001/articles.json',
    ]);
  });

  it('updates the shop article it published in place, and asks when the shop changed it since', async () => {
    shop.cors = true;
    shop.received.length = 0;
    const { page } = await openWithArticles();
    await page.getByTestId('btn-topbar-publish').click();
    await haravan(page, haravanTokens.good, '1001');
    await page.getByTestId('btn-do-publish').click();
    expect(await finished(page)).toContain('Đã xuất bản thành công bài viết lên Haravan');
    const id = Math.max(...shop.articles.keys());
    await expect.poll(() => page.getByTestId('wp-linked-post').textContent()).toContain(`#${id}`);

    await page.getByTestId('btn-status-publish').click();
    await page.getByTestId('btn-update-wp-post').click();
    expect(await finished(page)).toContain('Đã cập nhật bài viết trên Haravan!');
    expect(reached(shop).slice(1)).toEqual([`GET /web/blogs/1001/articles/${id}.json`, `PUT /web/blogs/1001/articles/${id}.json`]);
    expect(shop.articles.get(id)!.published).toBe(true);

    // Someone changes it in the shop's admin: nothing is written until told.
    shop.articles.get(id)!.updated_at = shopStamp();
    await page.getByTestId('btn-update-wp-post').click();
    await page.getByTestId('wp-conflict').waitFor();
    expect(await page.getByTestId('wp-conflict').textContent()).toContain('Bài viết đã thay đổi trên Haravan');
    expect(reached(shop).filter((line) => line.startsWith('PUT'))).toHaveLength(1);
    await page.getByTestId('btn-wp-conflict-overwrite').click();
    expect(await finished(page)).toContain('Đã cập nhật bài viết trên Haravan!');
    expect(reached(shop).filter((line) => line.startsWith('PUT'))).toHaveLength(2);
  });

  it('delivers the article to the webhook with the token headers, members in order', async () => {
    hook.cors = true;
    hook.received.length = 0;
    const { page } = await openWithArticles();
    await page.getByTestId('btn-topbar-publish').click();
    await page.getByTestId('tab-platform-webhook').click();
    await page.getByTestId('input-webhook-url').fill(`${hook.origin}/hook/k3y`);
    await page.getByTestId('input-webhook-token').fill(' s3cret-token ');
    await page.getByTestId('btn-do-publish').click();
    expect(await finished(page)).toContain('Đã gửi thành công dữ liệu bài viết tới Webhook (200 OK)!');
    expect(await page.getByTestId('publish-result-link').getAttribute('href')).toMatch(new RegExp(`^${hook.origin}/landing/\\d+$`));
    const [delivery] = hook.received.filter((entry) => entry.method === 'POST');
    expect(delivery!.path).toBe('/hook/k3y');
    expect(delivery!.headers).toEqual(
      expect.arrayContaining([
        ['authorization', 'Bearer s3cret-token'],
        ['x-webhook-token', 's3cret-token'],
        ['content-type', 'application/json'],
      ]),
    );
    const sent = JSON.parse(delivery!.body) as { article: Record<string, unknown> };
    expect(Object.keys(sent)).toEqual(webhookMembers);
    expect(Object.keys(sent.article)).toEqual(webhookArticleMembers);
    expect(sent.article).toMatchObject({
      title: 'A < B & C: cà phê',
      contentMarkdown: body,
      tags: ['rang xay', 'pha phin'],
      status: 'draft',
    });
  });
});
