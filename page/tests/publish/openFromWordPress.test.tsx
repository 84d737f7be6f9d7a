// @vitest-environment jsdom
// Opening a WordPress site's posts: the dialog's rows, search, filter and pages against a
// stand-in of the site, and the linked articles the library makes of them.
import { act } from 'react';
import { afterEach, beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';
import { loadEngine, type RemotePost } from '../../src/engine';
import { LanguageProvider } from '../../src/i18n/language';
import { defaultSettings } from '../../src/model/defaults';
import type { Article, Language, ProjectData } from '../../src/model/types';
import { validateProjectData } from '../../src/model/validateProjectData';
import { OpenFromWordPressDialog, showOpenFromWordPress } from '../../src/publish/OpenFromWordPressDialog';
import { openPostInLibrary, openSiteVersion, readPost } from '../../src/publish/wordpressPosts';
import { settingsStore } from '../../src/settings/settingsStore';
import { makeArticle } from '../fixtures';
import { click, render, settle, type } from '../pages/render';
import { fakeWordPress, site, type SitePost } from './fakeWordPress';
import { blockPost, seededPosts } from './postFixtures';

const connection = { siteUrl: `${site}/`, username: 'an', applicationPassword: 'abcd efgh' };
let wordpress: ReturnType<typeof fakeWordPress>;

beforeAll(() => Promise.all([settingsStore.initialize(), loadEngine()]));
beforeEach(async () => {
  await settingsStore.save('wordpress', connection);
  wordpress = fakeWordPress(seededPosts());
  vi.stubGlobal('fetch', wordpress.fetch);
});
afterEach(() => vi.unstubAllGlobals());

async function openDialog(options: { articles?: Article[]; language?: Language; posts?: SitePost[] } = {}) {
  if (options.posts) {
    wordpress = fakeWordPress(options.posts);
    vi.stubGlobal('fetch', wordpress.fetch);
  }
  const onOpen = vi.fn<(site: string, post: RemotePost) => void>();
  const view = render(
    <LanguageProvider language={options.language ?? 'vi'}>
      <OpenFromWordPressDialog articles={options.articles ?? []} onOpen={onOpen} />
    </LanguageProvider>,
  );
  act(() => showOpenFromWordPress());
  await settle();
  const rows = () => [...document.querySelectorAll<HTMLElement>('[data-testid^="wp-post-row-"]')].map((row) => row.dataset.testid);
  const listed = () => wordpress.sent.filter((request) => request.method === 'GET' && request.url.pathname.endsWith('/posts'));
  return { ...view, onOpen, rows, listed, close: () => click(view.get('btn-close-open-wp')) };
}

const library = (articles: Article[]): ProjectData => ({ articles, settings: { ...defaultSettings } });

describe('the open-from-WordPress dialog', () => {
  afterEach(async () => {
    const close = document.querySelector<HTMLElement>('[data-testid="btn-close-open-wp"]');
    if (close) await click(close);
  });

  it('lists the editors’ statuses of the saved site with title, status, date and live score', async () => {
    const view = await openDialog();
    expect(view.rows()).toEqual(['wp-post-row-11', 'wp-post-row-12', 'wp-post-row-13', 'wp-post-row-14']);
    const query = view.listed()[0]!.url;
    expect(query.origin + query.pathname).toBe(`${site}/wp-json/wp/v2/posts`);
    expect(Object.fromEntries(query.searchParams)).toEqual({
      context: 'edit',
      status: 'draft,future,private,publish',
      per_page: '20',
      page: '1',
    });
    const row = view.get('wp-post-row-13');
    expect(row.textContent).toContain('Hẹn giờ bánh mì');
    expect(row.textContent).toContain('Đã hẹn giờ');
    expect(row.textContent).toMatch(/2027/);
    expect(Number(view.get('wp-post-score-11').textContent)).toBeGreaterThan(0);
    expect(view.get('wp-open-page').textContent).toBe('Trang 1/1');
  });

  it('marks a scheduled post whose time passed as a missed schedule', async () => {
    const posts = seededPosts();
    posts[2]!.date_gmt = '2026-12-01T01:00:00';
    const view = await openDialog({ posts });
    expect(view.query('wp-post-missed-13')).not.toBeNull();
    expect(view.query('wp-post-missed-11')).toBeNull();
  });

  it('searches, filters by status and turns pages, each time from the site', async () => {
    const many = Array.from({ length: 45 }, (_, index) => ({
      id: 100 + index,
      title: `Bài ${index}`,
      content: '',
      excerpt: '',
      status: index % 2 ? 'draft' : 'publish',
      modified_gmt: '2026-12-31T10:00:00',
    }));
    const view = await openDialog({ posts: many });
    expect(view.get('wp-open-page').textContent).toBe('Trang 1/3');
    expect((view.get('btn-wp-posts-previous') as HTMLButtonElement).disabled).toBe(true);
    await click(view.get('btn-wp-posts-next'));
    await settle();
    expect(view.rows()[0]).toBe('wp-post-row-120');
    expect(view.listed().at(-1)!.url.searchParams.get('page')).toBe('2');

    const status = view.get('select-wp-post-status') as HTMLSelectElement;
    act(() => {
      status.value = 'draft';
      status.dispatchEvent(new Event('change', { bubbles: true }));
    });
    await settle();
    expect(view.listed().at(-1)!.url.searchParams.get('status')).toBe('draft');
    expect(view.listed().at(-1)!.url.searchParams.get('page')).toBe('1');

    type(view.get('input-wp-post-search'), ' Bài 1 ');
    await act(async () => view.get('input-wp-post-search').closest('form')!.requestSubmit());
    await settle();
    expect(view.listed().at(-1)!.url.searchParams.get('search')).toBe('Bài 1');
    expect(view.rows()).toEqual([
      'wp-post-row-101',
      'wp-post-row-111',
      'wp-post-row-113',
      'wp-post-row-115',
      'wp-post-row-117',
      'wp-post-row-119',
    ]);
  });

  it('reads a post to open it, and reopens an article already linked to it without reading', async () => {
    const view = await openDialog();
    await click(view.get('btn-open-wp-post-11'));
    await settle();
    expect(view.onOpen).toHaveBeenCalledTimes(1);
    const [openedSite, post] = view.onOpen.mock.calls[0]!;
    expect(openedSite).toBe(site);
    expect(post).toMatchObject({ id: 11, content: blockPost, modifiedGmt: '2026-12-31T10:00:00' });
    expect(wordpress.sent.at(-1)!.url.pathname).toBe('/wp-json/wp/v2/posts/11');
    expect(view.query('modal-open-from-wordpress')).toBeNull();

    const linked = openPostInLibrary(library([]), site, post).project.articles;
    const again = await openDialog({ articles: linked });
    expect(again.get('btn-open-wp-post-11').textContent).toBe('Mở lại');
    const sent = wordpress.sent.length;
    await click(again.get('btn-open-wp-post-11'));
    expect(wordpress.sent.length).toBe(sent);
    expect(again.onOpen).toHaveBeenCalledTimes(1);
  });

  it.each<[string, number, string]>([
    ['a refused password', 401, 'từ chối'],
    ['a server failure', 500, '500'],
  ])('shows %s in the dialog', async (_name, status, words) => {
    vi.stubGlobal('fetch', async () => new Response('{"code":"x","message":"Sai"}', { status, statusText: 'Error' }));
    const view = await openDialog();
    expect(view.get('wp-open-failure').textContent).toContain(words);
    expect(view.rows()).toEqual([]);
  });

  it.each<[Language, string]>([
    ['vi', 'Hãy lưu kết nối WordPress trong Cài đặt trước khi mở bài từ trang.'],
    ['en', 'Save a WordPress connection in Settings before opening posts from the site.'],
  ])('asks for a saved site first, in %s, and sends nothing', async (language, sentence) => {
    await settingsStore.save('wordpress', { ...connection, applicationPassword: '' });
    const view = await openDialog({ language });
    expect(view.get('wp-open-no-site').textContent).toBe(sentence);
    expect(wordpress.sent).toEqual([]);
  });
});

describe('linked articles', () => {
  const read = async (id: number) => (await readPost(connection, id)).post!;

  it.each<[string, number, Partial<Article>]>([
    [
      'a block post: its Markdown, its excerpt as the description and its tags as keywords',
      11,
      { title: 'Cà phê rang xay', metaDescription: 'Tóm tắt cũ', focusKeyword: '', lsiKeywords: ['rang xay'] },
    ],
    ['a post with the SEO plugin’s fields', 13, { metaDescription: 'Mô tả SEO', focusKeyword: 'bánh mì' }],
    ['a classic post', 14, { content: 'Đoạn **cũ**.' }],
  ])('opens %s', async (_name, id, fields) => {
    const post = await read(id);
    const { project, activeId, created } = openPostInLibrary(library([makeArticle({ id: 'art-1' })]), site, post, 5);
    expect(created).toBe(true);
    const article = project.articles[0]!;
    expect(article).toMatchObject({ id: activeId, ...fields, publishedUrl: `${site}/?p=${id}` });
    expect(article.wordpressPost).toEqual({
      siteUrl: site,
      postId: id,
      modifiedGmt: post.modifiedGmt,
      markup: post.content,
      title: post.title,
      excerpt: post.excerpt,
      status: post.status,
      slug: post.slug,
      dateGmt: post.dateGmt,
      ...(post.seo ? { seo: post.seo } : {}),
    });
    expect(() => validateProjectData(project)).not.toThrow();
  });

  it('keeps the opaque blocks of a block post as lines of the body', async () => {
    const article = openPostInLibrary(library([]), site, await read(11)).project.articles[0]!;
    expect(
      article.content
        .split('\n')
        .filter((line) => line.startsWith('{{wp-block '))
        .map((line) => line.split(' ')[1]),
    ).toEqual(['core/table', 'core/embed', 'core/html']);
  });

  it('opens a post again as its article, on the same site only', async () => {
    const post = await read(11);
    const first = openPostInLibrary(library([]), site, post);
    const again = openPostInLibrary(first.project, site, post);
    expect(again).toMatchObject({ activeId: first.activeId, created: false });
    expect(again.project).toBe(first.project);
    expect(openPostInLibrary(first.project, 'https://other.example', post).created).toBe(true);
  });

  it('opens the site’s version as a new linked article and unlinks the one opened before', async () => {
    const post = await read(11);
    const first = openPostInLibrary(library([]), site, post);
    const next = openSiteVersion(first.project, first.activeId, site, { ...post, modifiedGmt: '2027-01-01T07:00:00' });
    expect(next.created).toBe(true);
    expect(next.project.articles).toHaveLength(2);
    expect(next.project.articles[0]!.wordpressPost?.modifiedGmt).toBe('2027-01-01T07:00:00');
    expect(next.project.articles[1]).not.toHaveProperty('wordpressPost');
    expect(() => validateProjectData(next.project)).not.toThrow();
  });
});
