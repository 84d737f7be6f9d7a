// @vitest-environment jsdom
// A shop article published from the dialog is linked to the article, which can then
// update it in place: the shop's updated_at is checked first, and a change made there or
// an article gone asks before anything is written.
import { afterEach, beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';
import { loadEngine } from '../../src/engine';
import { LanguageProvider } from '../../src/i18n/language';
import { defaultSettings } from '../../src/model/defaults';
import { validateProjectData } from '../../src/model/validateProjectData';
import type { Article, HaravanArticleLink, Language } from '../../src/model/types';
import { withShopLink } from '../../src/publish/haravanArticles';
import { PublishModal } from '../../src/publish/PublishModal';
import { settingsStore } from '../../src/settings/settingsStore';
import { makeArticle } from '../fixtures';
import { click, render, settle } from '../pages/render';

const shop = 'http://localhost:8443';
const connection = { shopDomain: shop, accessToken: 'tok', blogId: '7' };

// The shop's article endpoints: create, read and update one blog's articles.
function fakeShop() {
  const articles = new Map<number, { id: number; title: string; updated_at: string }>();
  const sent: Array<{ method: string; path: string; body?: { article: Record<string, unknown> } }> = [];
  let clock = 0;
  const stamp = () => `2027-01-01T06:00:${String((clock += 1)).padStart(2, '0')}.000Z`;
  const json = (value: unknown, status = 200) =>
    new Response(JSON.stringify(value), { status, headers: { 'Content-Type': 'application/json' } });
  const fetch = async (input: RequestInfo | URL, init?: RequestInit) => {
    const { pathname } = new URL(String(input));
    const method = init?.method ?? 'GET';
    const body = typeof init?.body === 'string' ? (JSON.parse(init.body) as { article: Record<string, unknown> }) : undefined;
    sent.push({ method, path: pathname, ...(body ? { body } : {}) });
    if (pathname === '/web/blogs/7/articles.json' && method === 'POST') {
      const made = { id: 900 + articles.size + 1, title: String(body!.article.title), updated_at: stamp() };
      articles.set(made.id, made);
      return json({ article: { ...made, handle: `bai-${made.id}` } }, 201);
    }
    const one = /^\/web\/blogs\/7\/articles\/(\d+)\.json$/.exec(pathname);
    const article = one ? articles.get(Number(one[1])) : undefined;
    if (!article) return json({ errors: 'Not Found' }, 404);
    if (method === 'PUT') Object.assign(article, { title: String(body!.article.title), updated_at: stamp() });
    return json({ article: { ...article, handle: `bai-${article.id}` } });
  };
  const writes = () => sent.filter((request) => request.method !== 'GET');
  return { fetch, sent, writes, articles, editOnShop: (id: number) => void (articles.get(id)!.updated_at = stamp()) };
}

let haravan: ReturnType<typeof fakeShop>;
beforeAll(() => Promise.all([settingsStore.initialize(), loadEngine()]));
beforeEach(async () => {
  await settingsStore.save('haravan', connection);
  haravan = fakeShop();
  vi.stubGlobal('fetch', haravan.fetch);
});
afterEach(() => vi.unstubAllGlobals());

function dialog(article: Article, language: Language = 'vi') {
  const onShopLinked = vi.fn<(id: string, link: HaravanArticleLink | undefined) => void>();
  const view = render(
    <LanguageProvider language={language}>
      <PublishModal open onClose={() => undefined} article={article} onShopLinked={onShopLinked} />
    </LanguageProvider>,
  );
  return { ...view, onShopLinked };
}

const press = async (view: ReturnType<typeof dialog>, testId: string) => {
  await click(view.get(testId));
  await settle();
};

// An article published to the shop, with the link the dialog gave it.
async function published(): Promise<Article> {
  const article = makeArticle({ id: 'art-1', title: 'Cà phê', content: 'Đoạn một.' });
  const view = dialog(article);
  await press(view, 'tab-platform-haravan');
  expect(view.query('btn-update-wp-post')).toBeNull();
  await press(view, 'btn-do-publish');
  const link = view.onShopLinked.mock.calls[0]![1]!;
  expect(link).toEqual({ shop: 'localhost:8443', articleId: 901, updatedAt: haravan.articles.get(901)!.updated_at });
  return { ...article, haravanArticle: link };
}

describe('updating a shop article', () => {
  it('links a published article and updates it in place, linking the shop’s new time', async () => {
    const article = await published();
    const view = dialog({ ...article, title: 'Cà phê rang' });
    await press(view, 'tab-platform-haravan');
    expect(view.get('wp-linked-post').textContent).toContain('#901');
    await press(view, 'btn-update-wp-post');
    expect(haravan.writes().map(({ method, path }) => `${method} ${path}`)).toEqual([
      'POST /web/blogs/7/articles.json',
      'PUT /web/blogs/7/articles/901.json',
    ]);
    expect(haravan.articles.get(901)!.title).toBe('Cà phê rang');
    expect(view.get('publish-result-box').textContent).toContain('Đã cập nhật bài viết trên Haravan!');
    expect(view.onShopLinked).toHaveBeenLastCalledWith('art-1', {
      ...article.haravanArticle,
      updatedAt: haravan.articles.get(901)!.updated_at,
    });
  });

  it('keeps the link on the article in the library, and drops the key once it is gone', async () => {
    const article = await published();
    const project = { articles: [{ ...article, haravanArticle: undefined }], settings: { ...defaultSettings } };
    const linked = withShopLink(project, 'art-1', article.haravanArticle, 9);
    expect(linked.articles[0]).toMatchObject({ haravanArticle: article.haravanArticle, updatedAt: 9 });
    expect('haravanArticle' in withShopLink(linked, 'art-1', undefined).articles[0]!).toBe(false);
    expect(() => validateProjectData(linked)).not.toThrow();
  });

  it('is not offered for another shop', async () => {
    const article = await published();
    await settingsStore.save('haravan', { ...connection, shopDomain: 'http://127.0.0.1:8443' });
    const view = dialog(article);
    await press(view, 'tab-platform-haravan');
    expect(view.query('btn-update-wp-post')).toBeNull();
  });

  it.each<[Language, string]>([
    ['vi', 'Bài viết đã thay đổi trên Haravan'],
    ['en', 'The article changed on Haravan'],
  ])('asks when the shop changed the article (%s), writing nothing until told to overwrite', async (language, title) => {
    const article = await published();
    haravan.editOnShop(901);
    const view = dialog({ ...article, title: 'Bản của tôi' }, language);
    await press(view, 'tab-platform-haravan');
    await press(view, 'btn-update-wp-post');
    expect(haravan.writes()).toHaveLength(1);
    expect(view.get('wp-conflict').textContent).toContain(title);
    // The shop's version is not read back as an article: no such choice.
    expect(view.query('btn-wp-conflict-open-site')).toBeNull();
    await press(view, 'btn-wp-conflict-overwrite');
    expect(haravan.writes()).toHaveLength(2);
    expect(haravan.articles.get(901)!.title).toBe('Bản của tôi');
  });

  it('says an article deleted on the shop is gone and offers to publish it as a new one', async () => {
    const article = await published();
    haravan.articles.delete(901);
    const view = dialog(article);
    await press(view, 'tab-platform-haravan');
    await press(view, 'btn-update-wp-post');
    expect(view.get('wp-conflict').textContent).toContain('Bài viết đã bị xóa trên Haravan');
    await press(view, 'btn-wp-publish-as-new');
    expect(view.onShopLinked).toHaveBeenLastCalledWith('art-1', undefined);
    expect(haravan.writes()).toHaveLength(1);
  });
});
