// @vitest-environment jsdom
// A post's slug, categories, tags, schedule and SEO plugin in the publish dialog, against
// a stand-in of the site: what a new post and an update send.
import { afterEach, beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';
import { loadEngine } from '../../src/engine';
import { LanguageProvider } from '../../src/i18n/language';
import type { Article, Language, WordPressPostOptions } from '../../src/model/types';
import { PublishModal } from '../../src/publish/PublishModal';
import { optionsOf, scheduleGmt } from '../../src/publish/postOptions';
import { openPostInLibrary, readPost } from '../../src/publish/wordpressPosts';
import { defaultSettings } from '../../src/model/defaults';
import { settingsStore } from '../../src/settings/settingsStore';
import { makeArticle } from '../fixtures';
import { click, render, settle, type } from '../pages/render';
import { fakeWordPress, site, type SiteSetup } from './fakeWordPress';
import { seededPosts } from './postFixtures';

const connection = { siteUrl: site, username: 'an', applicationPassword: 'abcd efgh' };
const setup: SiteSetup = {
  namespaces: ['yoast/v1'],
  gmtOffset: 7,
  timeZone: 'Asia/Ho_Chi_Minh',
  categories: [
    { id: 2, name: 'Cà phê' },
    { id: 3, name: 'Trà' },
    { id: 4, name: 'Bánh' },
  ],
  tags: [{ id: 5, name: 'rang xay' }],
};
let wordpress: ReturnType<typeof fakeWordPress>;

beforeAll(() => Promise.all([settingsStore.initialize(), loadEngine()]));
beforeEach(async () => {
  await settingsStore.save('wordpress', connection);
  wordpress = fakeWordPress(seededPosts(), 20, setup);
  vi.stubGlobal('fetch', wordpress.fetch);
});
afterEach(() => vi.unstubAllGlobals());

const article = (patch: Partial<Article> = {}) =>
  makeArticle({
    id: 'art-new',
    title: 'Cách pha cà phê phin',
    focusKeyword: 'Cà phê phin',
    metaDescription: 'Mô tả',
    lsiKeywords: ['rang xay'],
    content: 'Đoạn một.',
    ...patch,
  });

// The dialog over an article whose options the caller keeps, as the shell does.
async function dialog(start: Article, language: Language = 'vi') {
  let current = start;
  const element = () => (
    <LanguageProvider language={language}>
      <PublishModal
        open
        onClose={() => undefined}
        article={current}
        onOptions={(_id, options: WordPressPostOptions) => {
          current = { ...current, wordpressOptions: options };
          view.rerender(element());
        }}
        onLinked={(_id, link) => {
          current = { ...current, wordpressPost: link };
          view.rerender(element());
        }}
      />
    </LanguageProvider>
  );
  const view = render(element());
  await settle();
  await click(view.get('btn-wp-post-fields'));
  await settle();
  const posted = () => wordpress.sent.filter((request) => request.method === 'POST' && /\/posts(\/\d+)?$/.test(request.url.pathname));
  return { ...view, posted, current: () => current };
}

describe('the post fields', () => {
  it.each<[string, string | undefined, number, string]>([
    ['a time in a zone ahead of GMT', '2027-01-02T09:30', 7, '2027-01-02T02:30:00'],
    ['a time that falls on the day before in GMT', '2027-01-02T03:00', 7, '2027-01-01T20:00:00'],
    ['a half-hour zone behind GMT', '2027-01-02T09:30', -3.5, '2027-01-02T13:00:00'],
    ['a time with seconds', '2027-01-02T09:30:15', 0, '2027-01-02T09:30:15'],
    ['no time', '', 7, ''],
    ['an unreadable time', 'mai', 7, ''],
  ])('schedules %s', (_name, local, offset, gmt) => {
    expect(scheduleGmt(local, offset)).toBe(gmt);
  });

  it('starts from the keyword’s slug and the LSI keywords, a linked post’s own slug, or what was set', async () => {
    expect(optionsOf(article())).toMatchObject({ slug: 'ca-phe-phin', tags: ['rang xay'], categories: [] });
    expect(optionsOf(article({ focusKeyword: '' })).slug).toBe('cach-pha-ca-phe-phin');
    const linked = openPostInLibrary({ articles: [], settings: { ...defaultSettings } }, site, (await readPost(connection, 11)).post!)
      .project.articles[0]!;
    expect(optionsOf(linked).slug).toBe('post-11');
    // A draft has no slug of its own until the site publishes it.
    expect(optionsOf({ ...linked, wordpressPost: { ...linked.wordpressPost!, slug: '' } }).slug).toBe('ca-phe-rang-xay');
    expect(optionsOf(article({ wordpressOptions: { slug: 'rieng', tags: [] } }))).toMatchObject({ slug: 'rieng', tags: [] });
  });

  it('sends a new post with its slug, two categories, an existing and a new tag, a schedule and the SEO plugin’s fields', async () => {
    const view = await dialog(article());
    expect(view.get('wp-seo-plugin').textContent).toContain('Yoast SEO');
    expect((view.get('input-wp-slug') as HTMLInputElement).value).toBe('ca-phe-phin');
    type(view.get('input-wp-slug'), 'ca-phe-phin-ngon');
    await click(view.get('wp-category-2'));
    await click(view.get('wp-category-4'));
    type(view.get('input-wp-tag'), ' pha phin ');
    await click(view.get('btn-add-wp-tag'));
    type(view.get('input-wp-schedule'), '2027-01-02T09:30');
    expect(view.current().wordpressOptions).toEqual({
      slug: 'ca-phe-phin-ngon',
      categories: [2, 4],
      tags: ['rang xay', 'pha phin'],
      schedule: '2027-01-02T09:30',
    });

    await click(view.get('btn-do-publish'));
    await settle();
    expect(view.get('publish-result-box').textContent).toContain('Đã hẹn giờ đăng bài viết lên WordPress vào 2027-01-02T02:30:00');
    expect(wordpress.tags.map((tag) => tag.name)).toEqual(['rang xay', 'pha phin']);
    expect(view.posted()[0]!.body).toMatchObject({
      status: 'future',
      slug: 'ca-phe-phin-ngon',
      date_gmt: '2027-01-02T02:30:00',
      categories: [2, 4],
      tags: [5, 901],
      meta: { _yoast_wpseo_title: expect.any(String), _yoast_wpseo_metadesc: 'Mô tả', _yoast_wpseo_focuskw: 'Cà phê phin' },
    });
    expect(view.posted()[0]!.body).not.toHaveProperty('excerpt');
  });

  it('reads the site’s index itself when publish is pressed before the dialog has it', async () => {
    // The dialog's own read of the index never answers; the publish's does.
    let reads = 0;
    vi.stubGlobal('fetch', (input: RequestInfo | URL, init?: RequestInit) =>
      new URL(String(input)).pathname === '/wp-json' && (reads += 1) === 1
        ? new Promise<Response>(() => undefined)
        : wordpress.fetch(input, init),
    );
    const view = await dialog(article({ lsiKeywords: [] }));
    expect(view.query('wp-seo-plugin')).toBeNull();
    await click(view.get('btn-do-publish'));
    await settle();
    expect(view.posted()[0]!.body).toMatchObject({ meta: { _yoast_wpseo_focuskw: 'Cà phê phin' } });
  });

  it('asks the site nothing while its fields stay closed', async () => {
    render(
      <LanguageProvider language="vi">
        <PublishModal open onClose={() => undefined} article={article()} />
      </LanguageProvider>,
    );
    await settle();
    expect(document.querySelector('[data-testid="btn-wp-post-fields"]')?.getAttribute('aria-expanded')).toBe('false');
    expect(wordpress.sent).toEqual([]);
  });

  it('leaves out a tag the site refuses and says so, publishing the rest', async () => {
    const refusing = wordpress.fetch;
    vi.stubGlobal('fetch', (input: RequestInfo | URL, init?: RequestInit) =>
      new URL(String(input)).pathname.endsWith('/tags') && String(init?.body).includes('cấm')
        ? Promise.resolve(new Response('{"code":"rest_cannot_create","message":"Không được"}', { status: 403 }))
        : refusing(input, init),
    );
    const view = await dialog(article({ lsiKeywords: ['rang xay', 'cấm'] }));
    await click(view.get('btn-do-publish'));
    await settle();
    expect(view.posted()[0]!.body).toMatchObject({ tags: [5] });
    expect(view.get('publish-not-written').textContent).toBe('Trang chưa nhận các trường: thẻ.');
  });

  it('writes the meta description to the excerpt on a site without an SEO plugin', async () => {
    wordpress = fakeWordPress(seededPosts(), 20, { ...setup, namespaces: [] });
    vi.stubGlobal('fetch', wordpress.fetch);
    const view = await dialog(article({ lsiKeywords: [] }), 'en');
    expect(view.get('wp-seo-plugin').textContent).toBe('The site has no SEO plugin: the meta description goes to the excerpt.');
    await click(view.get('btn-do-publish'));
    await settle();
    expect(view.posted()[0]!.body).toMatchObject({ excerpt: 'Mô tả', slug: 'ca-phe-phin' });
    expect(view.posted()[0]!.body).not.toHaveProperty('meta');
  });

  it('keeps a linked post’s slug, terms and date on an update unless they are set in the dialog', async () => {
    const linked = openPostInLibrary({ articles: [], settings: { ...defaultSettings } }, site, (await readPost(connection, 11)).post!)
      .project.articles[0]!;
    const view = await dialog({ ...linked, title: 'Tiêu đề mới' });
    await click(view.get('btn-update-wp-post'));
    await settle();
    expect(Object.keys(view.posted()[0]!.body!)).not.toEqual(expect.arrayContaining(['slug']));
    expect(view.posted()[0]!.body).not.toHaveProperty('categories');
    expect(view.posted()[0]!.body).not.toHaveProperty('tags');

    await click(view.get('wp-category-3'));
    await click(view.get('btn-update-wp-post'));
    await settle();
    expect(view.posted()).toHaveLength(2);
    expect(view.posted()[1]!.body).toMatchObject({ categories: [3] });
  });
});
