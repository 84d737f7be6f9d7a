// A new post's slug, categories, tags and schedule, and the SEO plugins' fields through
// the two must-use stand-ins of scripts/wordpress/mu-plugins, against a real WordPress
// from the preview, each read back as the site stores it (context=edit).
import { createHash } from 'node:crypto';
import { mkdirSync, rmSync, symlinkSync } from 'node:fs';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { afterAll, afterEach, beforeAll, describe, expect, it } from 'vitest';
import type { Page } from 'playwright-core';
import { shareBuiltPage } from './browser';
import { backupOf, importBackup, makeArticle } from './fixtures';
import { answerDialogs } from './dialogs';
import { createServer } from 'node:https';
import {
  openPublishingContext,
  selfSignedCertificate,
  startWordPress,
  stopWordPress,
  wordpressApi,
  type WordPressSite,
} from './publish-stand-ins';

const built = shareBuiltPage();
const started = startWordPress();
const wordpress = 'skipped' in started ? undefined : started;
if (!wordpress) console.warn(`Skipping the tests against a real WordPress: ${(started as { skipped: string }).skipped}`);
afterAll(() => wordpress && stopWordPress(wordpress));

const standIns = fileURLToPath(new URL('../../scripts/wordpress/mu-plugins/', import.meta.url));
type StandIn = 'seo-meta-fields' | 'seo-update-meta';
// A must-use plugin is loaded on every request while its file is in the folder.
function useStandIn(site: WordPressSite, name: StandIn | null) {
  const folder = join(site.folder, 'content', 'mu-plugins');
  rmSync(folder, { recursive: true, force: true });
  if (!name) return;
  mkdirSync(folder, { recursive: true });
  symlinkSync(join(standIns, `${name}.php`), join(folder, `${name}.php`));
}

const article = makeArticle({
  id: 'art-fields',
  title: 'Cách pha cà phê phin ngon',
  focusKeyword: 'cà phê phin',
  metaDescription: 'Pha cà phê phin đậm đà tại nhà.',
  lsiKeywords: ['rang xay'],
  content: '## Chuẩn bị\n\nCà phê phin cần nước sôi.',
  updatedAt: 2,
});

// A 1×1 PNG the user inserted as the featured image, and its source in the article.
const picture = Buffer.from(
  'iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNk+M9QDwADhgGAWjR9awAAAABJRU5ErkJggg==',
  'base64',
);
const pictureSource = `local-image:${createHash('sha256').update(picture).digest('hex')}.png`;

// The same picture at an https address of another server.
const pictureServer = createServer(selfSignedCertificate(), (_request, response) =>
  response.writeHead(200, { 'Content-Type': 'image/png', 'Access-Control-Allow-Origin': '*' }).end(picture),
);
const pictureAddress = new Promise<string>((resolve) =>
  pictureServer.listen(0, '127.0.0.1', () =>
    resolve(`https://127.0.0.1:${(pictureServer.address() as { port: number }).port}/anh/phin.png`),
  ),
);
afterAll(() => new Promise<void>((done) => pictureServer.close(() => done())));

async function openArticle(site: WordPressSite, featured?: string): Promise<Page> {
  const context = await openPublishingContext(built.browser);
  const page = await context.newPage();
  await answerDialogs(page, () => true);
  await page.goto(`${built.server.origin}/index.html`);
  await page.getByTestId('btn-settings').click();
  await page.getByTestId('tab-wordpress-config').click();
  await page.getByTestId('input-wp-url').fill(site.url);
  await page.getByTestId('input-wp-user').fill(site.user);
  await page.getByTestId('input-wp-app-pass').fill(site.applicationPassword);
  await page.getByTestId('btn-test-wordpress').click();
  await expect.poll(() => page.getByTestId('wordpress-result').textContent(), { timeout: 15_000 }).toMatch(/thành công/);
  const backup = featured
    ? JSON.stringify({
        ...backupOf([{ ...article, featuredImage: featured }]),
        images: [{ source: pictureSource, data: picture.toString('base64') }],
      })
    : [article];
  await importBackup(page, backup);
  await page.getByTestId(`btn-edit-article-${article.id}`).click();
  await page.getByTestId('btn-topbar-publish').click();
  await page.getByTestId('btn-wp-post-fields').click();
  await page.getByTestId('wp-seo-plugin').waitFor({ timeout: 15_000 });
  return page;
}

async function publish(page: Page, before = ''): Promise<number> {
  await page.getByTestId('btn-do-publish').click();
  const box = page.getByTestId('publish-result-box');
  await expect.poll(async () => ((await box.count()) === 1 ? await box.textContent() : before), { timeout: 15_000 }).not.toBe(before);
  const text = (await box.textContent()) ?? '';
  const id = Number(/\(ID: (\d+)\)/.exec(text)?.[1]);
  expect(id, text).toBeGreaterThan(0);
  return id;
}

interface StoredPost {
  slug: string;
  status: string;
  date_gmt: string;
  categories: number[];
  tags: number[];
  excerpt: { raw: string };
  meta: Record<string, unknown>;
}
const stored = async (site: WordPressSite, id: number) =>
  (await wordpressApi(site, `/posts/${id}?context=edit`)).body as unknown as StoredPost;

describe.skipIf(!wordpress)('a post’s fields on a real WordPress', () => {
  const site = wordpress as WordPressSite;
  const terms: Record<string, number> = {};
  beforeAll(async () => {
    for (const name of ['Cà phê', 'Trà', 'Bánh']) {
      terms[name] = Number(
        (await wordpressApi(site, '/categories', undefined, { method: 'POST', body: JSON.stringify({ name }) })).body.id,
      );
    }
    terms['rang xay'] = Number(
      (await wordpressApi(site, '/tags', undefined, { method: 'POST', body: JSON.stringify({ name: 'rang xay' }) })).body.id,
    );
  });
  afterEach(() => useStandIn(site, null));

  it('publishes with a slug, two categories, an existing and a new tag and a schedule, the excerpt for the description', async () => {
    const page = await openArticle(site);
    expect(await page.getByTestId('wp-seo-plugin').textContent()).toBe(
      'Trang không có plugin SEO: mô tả meta được ghi vào phần tóm tắt.',
    );
    expect(await page.getByTestId('input-wp-slug').inputValue()).toBe('ca-phe-phin');
    await page.getByTestId('input-wp-slug').fill('pha-ca-phe-phin');
    await page.getByTestId(`wp-category-${terms['Cà phê']}`).check();
    await page.getByTestId(`wp-category-${terms['Bánh']}`).check();
    await page.getByTestId('input-wp-tag').fill('pha phin');
    await page.getByTestId('btn-add-wp-tag').click();
    await page.getByTestId('input-wp-schedule').fill('2030-01-02T09:30');
    const id = await publish(page);
    expect(await page.getByTestId('publish-result-box').textContent()).toContain('2030-01-02T09:30:00');

    const post = await stored(site, id);
    const newTag = ((await wordpressApi(site, '/tags?search=pha%20phin')).body as unknown as Array<{ id: number }>)[0]!.id;
    expect(post).toMatchObject({
      slug: 'pha-ca-phe-phin',
      status: 'future',
      date_gmt: '2030-01-02T09:30:00',
      excerpt: { raw: 'Pha cà phê phin đậm đà tại nhà.' },
    });
    expect([...post.categories].sort()).toEqual([terms['Cà phê']!, terms['Bánh']!].sort());
    expect([...post.tags].sort()).toEqual([terms['rang xay']!, newTag].sort());
    await page.context().close();
  });

  it('schedules a post two minutes ahead, which the site publishes once its cron is requested', { timeout: 240_000 }, async () => {
    const page = await openArticle(site);
    // Two minutes ahead in the site's time (GMT here), to the second.
    const when = new Date(Math.ceil((Date.now() + 120_000) / 1_000) * 1_000);
    const local = when.toISOString().slice(0, 19);
    await page.getByTestId('input-wp-slug').fill('pha-ca-phe-phin-hen-gio');
    await page.getByTestId('input-wp-schedule').fill(local);
    const id = await publish(page);
    expect(await stored(site, id)).toMatchObject({ status: 'future', date_gmt: local });
    await page.context().close();

    await new Promise((resolve) => setTimeout(resolve, Math.max(0, when.getTime() - Date.now()) + 1_000));
    await expect
      .poll(
        async () => {
          await fetch(`${site.url}/wp-cron.php?doing_wp_cron`);
          return (await stored(site, id)).status;
        },
        { timeout: 30_000, interval: 2_000 },
      )
      .toBe('publish');
  });

  it.each<[string, () => Promise<string>]>([
    ['local', async () => pictureSource],
    ['web', () => pictureAddress],
  ])('uploads a %s featured image once, with the title as its alternative text, and sets it on the post', async (_kind, source) => {
    const media = async () =>
      (await wordpressApi(site, '/media?context=edit&per_page=100')).body as unknown as Array<{ id: number; alt_text: string }>;
    const before = (await media()).length;
    const page = await openArticle(site, await source());
    const first = await publish(page);
    const uploads = await media();
    expect(uploads).toHaveLength(before + 1);
    expect(uploads[0]!.alt_text).toBe(article.title);
    expect((await wordpressApi(site, `/posts/${first}?context=edit`)).body.featured_media).toBe(uploads[0]!.id);
    await page.getByTestId('input-wp-slug').fill('pha-ca-phe-phin-lan-hai');
    const second = await publish(page, (await page.getByTestId('publish-result-box').textContent()) ?? '');
    expect(await media()).toHaveLength(before + 1);
    expect((await wordpressApi(site, `/posts/${second}?context=edit`)).body.featured_media).toBe(uploads[0]!.id);
    await page.context().close();
  });

  it.each<[StandIn, Record<string, string>]>([
    [
      'seo-meta-fields',
      {
        _yoast_wpseo_title: 'Cách pha cà phê phin ngon',
        _yoast_wpseo_metadesc: 'Pha cà phê phin đậm đà tại nhà.',
        _yoast_wpseo_focuskw: 'cà phê phin',
      },
    ],
    [
      'seo-update-meta',
      {
        rank_math_title: 'Cách pha cà phê phin ngon',
        rank_math_description: 'Pha cà phê phin đậm đà tại nhà.',
        rank_math_focus_keyword: 'cà phê phin',
      },
    ],
  ])('writes the SEO fields where the %s stand-in keeps them, and reads them back into an article', async (standIn, fields) => {
    useStandIn(site, standIn);
    const page = await openArticle(site);
    expect(await page.getByTestId('wp-seo-plugin').textContent()).toContain('Plugin SEO của trang');
    const id = await publish(page);
    const post = await stored(site, id);
    expect(post.meta).toMatchObject(fields);
    expect(post.excerpt.raw).toBe('');

    // Opened from the site into a second browser: the description and the keyword come from the plugin's fields.
    const again = await openPublishingContext(built.browser);
    const reader = await again.newPage();
    await reader.goto(`${built.server.origin}/index.html`);
    await reader.getByTestId('btn-settings').click();
    await reader.getByTestId('tab-wordpress-config').click();
    await reader.getByTestId('input-wp-url').fill(site.url);
    await reader.getByTestId('input-wp-user').fill(site.user);
    await reader.getByTestId('input-wp-app-pass').fill(site.applicationPassword);
    await reader.getByTestId('btn-test-wordpress').click();
    await expect.poll(() => reader.getByTestId('wordpress-result').textContent(), { timeout: 15_000 }).toMatch(/thành công/);
    await reader.getByTestId('btn-my-articles').click();
    await reader.getByTestId('btn-open-from-wordpress').click();
    await reader.getByTestId(`btn-open-wp-post-${id}`).click();
    await reader.getByTestId('input-article-subtitle').waitFor();
    expect(await reader.getByTestId('input-article-subtitle').inputValue()).toBe('Pha cà phê phin đậm đà tại nhà.');
    expect(await reader.getByTestId('input-focus-keyword').inputValue()).toBe('cà phê phin');
    await again.close();
    await page.context().close();
  });
});
