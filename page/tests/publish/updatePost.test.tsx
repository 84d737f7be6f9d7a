// @vitest-environment jsdom
// Updating a linked article's post from the publish dialog against a stand-in of the
// site: only what changed is written, the blocks the article keeps whole go back byte for
// byte, and a post changed on the site or gone asks first.
import { afterEach, beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';
import { loadEngine } from '../../src/engine';
import { LanguageProvider } from '../../src/i18n/language';
import { defaultSettings } from '../../src/model/defaults';
import type { Article, Language, WordPressPostLink } from '../../src/model/types';
import { PublishModal } from '../../src/publish/PublishModal';
import { openPostInLibrary, readPost } from '../../src/publish/wordpressPosts';
import { settingsStore } from '../../src/settings/settingsStore';
import { click, render, settle } from '../pages/render';
import { fakeWordPress, site } from './fakeWordPress';
import { embed, html, seededPosts, table } from './postFixtures';

const connection = { siteUrl: site, username: 'an', applicationPassword: 'abcd efgh' };
let wordpress: ReturnType<typeof fakeWordPress>;

beforeAll(() => Promise.all([settingsStore.initialize(), loadEngine()]));
beforeEach(async () => {
  await settingsStore.save('wordpress', connection);
  wordpress = fakeWordPress(seededPosts());
  vi.stubGlobal('fetch', wordpress.fetch);
});
afterEach(() => vi.unstubAllGlobals());

async function linkedArticle(id = 11): Promise<Article> {
  const post = (await readPost(connection, id)).post!;
  return openPostInLibrary({ articles: [], settings: { ...defaultSettings } }, site, post).project.articles[0]!;
}

function dialog(article: Article, language: Language = 'vi') {
  const onLinked = vi.fn<(id: string, link: WordPressPostLink | undefined) => void>();
  const onOpenSiteVersion = vi.fn();
  const view = render(
    <LanguageProvider language={language}>
      <PublishModal open onClose={() => undefined} article={article} onLinked={onLinked} onOpenSiteVersion={onOpenSiteVersion} />
    </LanguageProvider>,
  );
  const writes = () => wordpress.sent.filter((request) => request.method === 'POST');
  return { ...view, onLinked, onOpenSiteVersion, writes };
}

const update = async (view: ReturnType<typeof dialog>, testId = 'btn-update-wp-post') => {
  await click(view.get(testId));
  await settle();
};

describe('updating a linked post', () => {
  it('is offered only for an article linked to a post of the saved site', async () => {
    const article = await linkedArticle();
    expect(dialog(article).get('wp-linked-post').textContent).toContain('#11');
    expect(dialog({ ...article, wordpressPost: undefined }).query('btn-update-wp-post')).toBeNull();
    await settingsStore.save('wordpress', { ...connection, siteUrl: 'https://other.example' });
    expect(dialog(article).query('btn-update-wp-post')).toBeNull();
  });

  it('writes an edited paragraph and title and gives the blocks it keeps whole back byte for byte', async () => {
    const article = await linkedArticle();
    const edited = { ...article, title: 'Cà phê rang xay tại nhà', content: article.content.replace('mỗi sáng', 'mỗi sáng sớm') };
    const view = dialog(edited);
    await update(view);
    expect(view.writes()).toHaveLength(1);
    const body = view.writes()[0]!.body!;
    expect(Object.keys(body).sort()).toEqual(['content', 'title']);
    const written = wordpress.posts[0]!.content;
    for (const block of [table, embed, html]) expect(written).toContain(block);
    expect(written).toContain('mỗi sáng sớm');
    expect(view.get('publish-result-box').textContent).toContain('Đã cập nhật bài viết trên WordPress (ID: 11).');
    const link = view.onLinked.mock.calls[0]![1]!;
    expect(link).toMatchObject({ postId: 11, modifiedGmt: wordpress.posts[0]!.modified_gmt, markup: written, title: edited.title });
  });

  it.each<[string, string, boolean]>([
    ['says a scheduled post the site did not publish on time missed its schedule', '2026-12-01T01:00:00', true],
    ['says nothing of a schedule still ahead', '2099-01-01T00:00:00', false],
  ])('%s', async (_name, dateGmt, missed) => {
    wordpress.posts[2]!.date_gmt = dateGmt;
    const view = dialog(await linkedArticle(13));
    expect(view.query('wp-missed-schedule') !== null).toBe(missed);
  });

  it.each<[Language, string]>([
    ['vi', 'ảnh đại diện (chỉ ảnh lưu trong dự án hoặc ở một địa chỉ https mới đặt được cho bài viết)'],
    ['en', 'featured image (only an image stored in the project or at an https address can be set on the post)'],
  ])('says a featured image given as a plain http address was not set (%s)', async (language, said) => {
    const article = await linkedArticle();
    const view = dialog({ ...article, title: 'Cà phê mới', featuredImage: 'http://cdn.example/phin.jpg' }, language);
    await update(view);
    expect(view.writes()).toHaveLength(1);
    expect(view.get('publish-not-written').textContent).toContain(said);
  });

  it('writes nothing for an article that did not change', async () => {
    const view = dialog(await linkedArticle());
    await update(view);
    expect(view.writes()).toEqual([]);
    expect(view.get('publish-result-box').textContent).toContain('không có gì cần cập nhật');
  });

  it.each<[Language, string, string]>([
    ['vi', 'Bài viết đã thay đổi trên WordPress', 'Ghi đè bản trên trang'],
    ['en', 'The post changed on WordPress', "Overwrite the site's version"],
  ])('asks when the site changed the post since it was opened (%s), writing nothing until told', async (language, title, overwrite) => {
    const article = await linkedArticle();
    wordpress.editOnSite(11, 'Sửa trên trang');
    const view = dialog({ ...article, title: 'Bản của tôi' }, language);
    await update(view);
    expect(view.writes()).toEqual([]);
    expect(view.get('wp-conflict').textContent).toContain(title);
    expect(view.get('btn-wp-conflict-overwrite').textContent).toBe(overwrite);
    expect(view.query('publish-result-box')).toBeNull();

    await click(view.get('btn-wp-conflict-open-site'));
    expect(view.onOpenSiteVersion).toHaveBeenCalledWith(article.id, site, expect.objectContaining({ id: 11, title: 'Sửa trên trang' }));
  });

  it('overwrites the site’s change when told, and cancels otherwise', async () => {
    const article = await linkedArticle();
    wordpress.editOnSite(11, 'Sửa trên trang');
    const view = dialog({ ...article, title: 'Bản của tôi' });
    await update(view);
    await click(view.get('btn-wp-conflict-cancel'));
    expect(view.query('wp-conflict')).toBeNull();
    expect(view.writes()).toEqual([]);

    await update(view);
    await update(view, 'btn-wp-conflict-overwrite');
    expect(view.writes()).toHaveLength(1);
    expect(wordpress.posts[0]!.title).toBe('Bản của tôi');
    expect(view.get('publish-result-box').textContent).toContain('Đã cập nhật');
  });

  it('sends the SEO plugin’s fields only when they changed from the post as read, then as last written', async () => {
    const posts = seededPosts();
    posts[0]!.meta = { _yoast_wpseo_title: posts[0]!.title, _yoast_wpseo_metadesc: 'Mô tả SEO', _yoast_wpseo_focuskw: 'cà phê' };
    wordpress = fakeWordPress(posts, 20, { namespaces: ['yoast/v1'] });
    vi.stubGlobal('fetch', wordpress.fetch);
    const article = await linkedArticle();
    expect(article.wordpressPost?.seo).toEqual({ title: posts[0]!.title, description: 'Mô tả SEO', focusKeyword: 'cà phê' });
    const edited = { ...article, content: article.content.replace('mỗi sáng', 'mỗi sáng sớm') };
    const first = dialog(edited);
    await update(first);
    expect(Object.keys(first.writes()[0]!.body!)).toEqual(['content']);

    const link = first.onLinked.mock.calls[0]![1]!;
    const second = dialog({ ...edited, wordpressPost: link, focusKeyword: 'cà phê rang' });
    await update(second);
    expect(second.writes()[1]!.body).toEqual({
      meta: { _yoast_wpseo_title: posts[0]!.title, _yoast_wpseo_metadesc: 'Mô tả SEO', _yoast_wpseo_focuskw: 'cà phê rang' },
    });
    expect(second.onLinked.mock.calls[0]![1]!.seo).toEqual({
      title: posts[0]!.title,
      description: 'Mô tả SEO',
      focusKeyword: 'cà phê rang',
    });
  });

  it.each<[string, (posts: ReturnType<typeof seededPosts>) => void]>([
    ['deleted', (posts) => void posts.splice(0, 1)],
    ['in the trash', (posts) => void (posts[0]!.status = 'trash')],
  ])('says a post %s is gone and offers to publish the article as a new post', async (_name, remove) => {
    const article = await linkedArticle();
    remove(wordpress.posts);
    const view = dialog({ ...article, title: 'Bản mới' });
    await update(view);
    expect(view.writes()).toEqual([]);
    expect(view.get('wp-conflict').textContent).toContain('Bài viết đã bị xóa trên WordPress');
    await click(view.get('btn-wp-publish-as-new'));
    expect(view.onLinked).toHaveBeenCalledWith(article.id, undefined);
  });
});
