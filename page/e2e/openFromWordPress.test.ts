// Opening a real WordPress site's posts in the preview, updating one in place with its
// table, embed, group and HTML blocks unchanged byte for byte, and the question when
// the site changed the post after it was opened; with the screens of both dialogs.
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import type { Page } from 'playwright-core';
import { chooseLanguage, shareBuiltPage } from './browser';
import { shootUnclipped } from './fixtures';
import { openPublishingContext, startWordPress, stopWordPress, wordpressApi, type WordPressSite } from './publish-stand-ins';

const built = shareBuiltPage();
const started = startWordPress();
const wordpress = 'skipped' in started ? undefined : started;
if (!wordpress) console.warn(`Skipping the tests against a real WordPress: ${(started as { skipped: string }).skipped}`);
afterAll(() => wordpress && stopWordPress(wordpress));

const paragraph = (words: string) => `<!-- wp:paragraph -->\n<p>${words}</p>\n<!-- /wp:paragraph -->`;
// The blocks the article keeps whole, as the block editor stores them.
const kept = {
  table:
    '<!-- wp:table -->\n<figure class="wp-block-table"><table><tbody><tr><td>Giá "Arabica"</td><td>120.000 ₫ &amp; hơn</td></tr></tbody></table></figure>\n<!-- /wp:table -->',
  embed:
    '<!-- wp:embed {"url":"https://video.example/watch?v=1","type":"video","providerNameSlug":"video"} -->\n<figure class="wp-block-embed is-type-video"><div class="wp-block-embed__wrapper">\nhttps://video.example/watch?v=1\n</div></figure>\n<!-- /wp:embed -->',
  group:
    '<!-- wp:group {"layout":{"type":"flex"}} -->\n<div class="wp-block-group"><!-- wp:image -->\n<figure class="wp-block-image"><img src="http://127.0.0.1/a.png" alt="Ảnh một"/></figure>\n<!-- /wp:image -->\n\n<!-- wp:image -->\n<figure class="wp-block-image"><img src="http://127.0.0.1/b.png" alt="Ảnh hai"/></figure>\n<!-- /wp:image --></div>\n<!-- /wp:group -->',
  html: '<!-- wp:html -->\n<div class="cta" data-x="1">Đặt <b>ngay</b> &rarr;</div>\n<!-- /wp:html -->',
};
const richPost = [
  paragraph('Cà phê rang xay mỗi sáng là thói quen của nhiều người.'),
  kept.table,
  kept.embed,
  kept.group,
  kept.html,
  paragraph('Lời kết cho bài.'),
].join('\n\n');

interface Seeded {
  rich: number;
  draft: number;
  scheduled: number;
  classic: number;
}

async function seed(site: WordPressSite): Promise<Seeded> {
  const create = async (post: Record<string, unknown>) => {
    const made = await wordpressApi(site, '/posts', undefined, { method: 'POST', body: JSON.stringify(post) });
    expect(made.status, JSON.stringify(made.body)).toBe(201);
    return Number(made.body.id);
  };
  const inADay = new Date(Date.now() + 86_400_000).toISOString().slice(0, 19);
  return {
    rich: await create({ title: 'Cà phê rang xay tại nhà', content: richPost, status: 'publish', excerpt: 'Tóm tắt bài' }),
    draft: await create({ title: 'Bản nháp trà xanh', content: paragraph('Trà xanh.'), status: 'draft' }),
    scheduled: await create({ title: 'Bánh mì hẹn giờ', content: paragraph('Bánh mì.'), status: 'future', date_gmt: inADay }),
    classic: await create({ title: 'Bài cổ điển', content: '<p>Đoạn <strong>cũ</strong>.</p>\n\n<p>Đoạn hai.</p>', status: 'private' }),
  };
}

const rawOf = async (site: WordPressSite, id: number) =>
  (await wordpressApi(site, `/posts/${id}?context=edit`)).body as {
    content: { raw: string };
    title: { raw: string };
    modified_gmt: string;
  };

async function openPreview(site: WordPressSite, viewport?: { width: number; height: number }, language = 'vi') {
  const context = await openPublishingContext(built.browser, viewport);
  const page = await context.newPage();
  await page.goto(`${built.server.origin}/index.html`);
  await chooseLanguage(page, language);
  await page.getByTestId('tab-wordpress-config').click();
  await page.getByTestId('input-wp-url').fill(site.url);
  await page.getByTestId('input-wp-user').fill(site.user);
  await page.getByTestId('input-wp-app-pass').fill(site.applicationPassword);
  await page.getByTestId('btn-test-wordpress').click();
  await expect.poll(() => page.getByTestId('wordpress-result').textContent(), { timeout: 15_000 }).toMatch(/thành công|Connected/);
  return { context, page };
}

async function openPost(page: Page, id: number) {
  await page.getByTestId('btn-my-articles').click();
  await page.getByTestId('btn-open-from-wordpress').click();
  await page.getByTestId(`btn-open-wp-post-${id}`).click();
  await page.getByTestId('modal-open-from-wordpress').waitFor({ state: 'detached' });
  await page.getByTestId('editor-content').waitFor();
}

async function update(page: Page) {
  await page.getByTestId('btn-topbar-publish').click();
  await page.getByTestId('btn-update-wp-post').click();
}

describe.skipIf(!wordpress)('opening and updating posts of a real WordPress from the preview', () => {
  const site = wordpress as WordPressSite;
  let posts: Seeded;
  beforeAll(async () => {
    posts = await seed(site);
  });

  it('lists the seeded posts and opens each, the blocks it keeps whole shown as chips', async () => {
    const { context, page } = await openPreview(site);
    await page.getByTestId('btn-my-articles').click();
    await page.getByTestId('btn-open-from-wordpress').click();
    for (const id of Object.values(posts)) await page.getByTestId(`wp-post-row-${id}`).waitFor();
    expect(await page.getByTestId(`wp-post-row-${posts.scheduled}`).textContent()).toContain('Đã hẹn giờ');
    await page.getByTestId('btn-close-open-wp').click();

    await openPost(page, posts.rich);
    expect(await page.getByTestId('input-article-title').inputValue()).toBe('Cà phê rang xay tại nhà');
    const chips = page.getByTestId('wp-block-chip');
    expect(await chips.evaluateAll((all) => all.map((chip) => (chip as HTMLElement).dataset.wpName))).toEqual([
      'core/table',
      'core/embed',
      'core/group',
      'core/html',
    ]);
    expect(await chips.first().textContent()).toContain('Khối WordPress: core/table');

    await openPost(page, posts.classic);
    expect(await page.getByTestId('editor-content').textContent()).toContain('Đoạn cũ.');
    // Opened again: its article, not a second copy.
    await openPost(page, posts.rich);
    await page.getByTestId('btn-my-articles').click();
    expect(await page.getByText('Cà phê rang xay tại nhà').count()).toBe(1);
    await context.close();
  });

  it('updates the post in place: the edited paragraph and title arrive, the kept blocks byte for byte', async () => {
    const before = await rawOf(site, posts.rich);
    const { context, page } = await openPreview(site);
    await openPost(page, posts.rich);
    await page.getByTestId('input-article-title').fill('Cà phê rang xay tại nhà (cập nhật)');
    await page.getByTestId('editor-content').getByText('Lời kết cho bài.').click();
    await page.keyboard.press('End');
    await page.keyboard.type(' Chúc ngon miệng.');
    await update(page);
    await expect
      .poll(() => page.getByTestId('publish-result-box').textContent(), { timeout: 15_000 })
      .toContain(`Đã cập nhật bài viết trên WordPress (ID: ${posts.rich}).`);
    const after = await rawOf(site, posts.rich);
    expect(after.title.raw).toBe('Cà phê rang xay tại nhà (cập nhật)');
    expect(after.content.raw).toBe(before.content.raw.replace('Lời kết cho bài.', 'Lời kết cho bài. Chúc ngon miệng.'));
    for (const block of Object.values(kept)) expect(after.content.raw).toContain(block);

    // Changed on the site after it was opened: the question, and nothing written.
    await new Promise((resolve) => setTimeout(resolve, 1_100));
    await wordpressApi(site, `/posts/${posts.rich}`, undefined, { method: 'POST', body: JSON.stringify({ title: 'Sửa trên trang' }) });
    const changed = await rawOf(site, posts.rich);
    await page.getByTestId('btn-close-publish-modal').click();
    await page.getByTestId('input-article-title').fill('Bản của tôi');
    await update(page);
    await page.getByTestId('wp-conflict').waitFor({ timeout: 15_000 });
    expect(await page.getByTestId('wp-conflict').textContent()).toContain('Bài viết đã thay đổi trên WordPress');
    expect(await rawOf(site, posts.rich)).toEqual(changed);

    await page.getByTestId('btn-wp-conflict-overwrite').click();
    await expect.poll(() => page.getByTestId('publish-result-box').textContent(), { timeout: 15_000 }).toContain('Đã cập nhật');
    const overwritten = await rawOf(site, posts.rich);
    expect(overwritten.title.raw).toBe('Bản của tôi');
    expect(overwritten.content.raw).toBe(after.content.raw);
    await context.close();
  });

  describe.each([
    [960, 640],
    [1280, 800],
  ])('screens at %i × %i', (width, height) => {
    it.each(['vi', 'en'])('in %s', async (language) => {
      const { context, page } = await openPreview(site, { width, height }, language);
      const size = `${width}x${height}-${language}`;
      await page.getByTestId('btn-my-articles').click();
      await page.getByTestId('btn-open-from-wordpress').click();
      await page.getByTestId(`wp-post-row-${posts.rich}`).waitFor();
      await shootUnclipped(page, `wordpress-open-${size}`, 'modal-open-from-wordpress');
      await page.getByTestId(`btn-open-wp-post-${posts.draft}`).click();
      await page.getByTestId('editor-content').waitFor();
      await page.getByTestId('btn-topbar-publish').click();
      await page.getByTestId('btn-update-wp-post').waitFor();
      await page.getByTestId('btn-wp-post-fields').click();
      await page.getByTestId('wp-seo-plugin').waitFor({ timeout: 15_000 });
      await page.getByTestId('btn-wp-post-fields').scrollIntoViewIfNeeded();
      await shootUnclipped(page, `wordpress-update-${size}`, 'modal-multi-channel-publish');

      await page.getByTestId('btn-close-publish-modal').click();
      await new Promise((resolve) => setTimeout(resolve, 1_100));
      await wordpressApi(site, `/posts/${posts.draft}`, undefined, {
        method: 'POST',
        body: JSON.stringify({ title: `Trà xanh ${size}` }),
      });
      await page.getByTestId('input-article-title').fill(`Bản nháp ${size}`);
      await update(page);
      await page.getByTestId('wp-conflict').waitFor({ timeout: 15_000 });
      await shootUnclipped(page, `wordpress-conflict-${size}`, 'modal-multi-channel-publish');
      await context.close();
    });
  });
});
