import { describe, expect, it } from 'vitest';
import { defaultSettings } from '../../src/model/defaults';
import {
  activeArticle,
  createBlankArticle,
  deleteArticle,
  duplicateArticle,
  mergeImportedArticles,
  newArticleId,
  resetToSample,
  updateActiveArticle,
} from '../../src/model/library';
import { onboardingSample } from '../../src/model/onboardingSample';
import type { Article, ProjectData } from '../../src/model/types';
import { validateArticleList, validateProjectData } from '../../src/model/validateProjectData';
import { makeArticle } from '../fixtures';
import type { MessageCode } from '../../src/i18n/messages';
import { raised } from '../messageFixtures';

const articleListMessage: MessageCode = 'page.articleListInvalid';
const articleMessage: MessageCode = 'page.articleInvalid';
const outlineMessage: MessageCode = 'page.outlineInvalid';
const settingsMessage: MessageCode = 'page.settingsInvalid';
const unreadableDataMessage: MessageCode = 'page.unreadableData';

const article = (fields: Partial<Article> = {}): Article => makeArticle({ title: 'Tiêu đề', ...fields });

const outline = { searchIntent: '', titles: [], metaDescription: '', outline: [], faq: [] };
const postLink = { siteUrl: 'http://127.0.0.1:8080', postId: 7, modifiedGmt: '2027-01-01T05:00:00', markup: '<!-- wp:paragraph -->' };
const shopLink = { shop: 'ten-cua-hang.myharavan.com', articleId: 901, updatedAt: '2026-12-30T10:00:00.000Z' };
const project = (articles: Article[]): ProjectData => ({ articles, settings: { ...defaultSettings } });

describe('validateArticleList', () => {
  it.each<[string, unknown, MessageCode | null]>([
    ['an empty list', [], null],
    ['the onboarding sample', [onboardingSample], null],
    ['not a list', { 0: article() }, articleListMessage],
    ['a null element', [null], articleMessage],
    ['an empty id', [article({ id: '' })], articleMessage],
    ['a repeated id', [article(), article()], articleMessage],
    ['a numeric title', [article({ title: 1 as unknown as string })], articleMessage],
    ['a keyword that is not a string', [article({ lsiKeywords: ['a', 2] as unknown as string[] })], articleMessage],
    ['an unknown content type', [article({ contentType: 'vlog' as Article['contentType'] })], articleMessage],
    ['a time that is not finite', [article({ updatedAt: Number.POSITIVE_INFINITY })], articleMessage],
    ['unchecked fields of any type', [article({ searchIntent: 5 as unknown as string, featuredImage: {} as string })], null],
    ['a null outline', [article({ outline: null as unknown as Article['outline'] })], outlineMessage],
    ['a full outline', [article({ outline: { ...outline, outline: [{ heading: 'H', level: 7, keyPoints: ['a'] }] } })], null],
    [
      'a level given as text',
      [article({ outline: { ...outline, outline: [{ heading: 'H', level: '2' as unknown as number, keyPoints: [] }] } })],
      outlineMessage,
    ],
    [
      'a key point that is a number',
      [article({ outline: { ...outline, outline: [{ heading: 'H', level: 2, keyPoints: [3 as unknown as string] }] } })],
      outlineMessage,
    ],
    [
      'a faq without an answer',
      [article({ outline: { ...outline, faq: [{ question: 'Q' } as unknown as { question: string; answer: string }] } })],
      outlineMessage,
    ],
    ['a linked post', [article({ wordpressPost: postLink })], null],
    [
      'a post link without its markup',
      [article({ wordpressPost: { ...postLink, markup: undefined as unknown as string } })],
      articleMessage,
    ],
    [
      'a post link with the fields as read',
      [article({ wordpressPost: { ...postLink, title: 'T', excerpt: '', status: 'publish', slug: 's' } })],
      null,
    ],
    [
      'a post link whose status is a number',
      [article({ wordpressPost: { ...postLink, status: 1 as unknown as string } })],
      articleMessage,
    ],
    [
      'a post link with the SEO fields as read',
      [article({ wordpressPost: { ...postLink, seo: { title: 'T', description: '', focusKeyword: 'k' } } })],
      null,
    ],
    [
      'a post link whose SEO fields lack the keyword',
      [
        article({
          wordpressPost: {
            ...postLink,
            seo: { title: 'T', description: '' } as unknown as { title: string; description: string; focusKeyword: string },
          },
        }),
      ],
      articleMessage,
    ],
    ['a linked shop article', [article({ haravanArticle: shopLink })], null],
    [
      'a shop article link without its time',
      [article({ haravanArticle: { ...shopLink, updatedAt: undefined as unknown as string } })],
      articleMessage,
    ],
    ['a shop article id of zero', [article({ haravanArticle: { ...shopLink, articleId: 0 } })], articleMessage],
    ['a post id of zero', [article({ wordpressPost: { ...postLink, postId: 0 } })], articleMessage],
    ['a post id given as text', [article({ wordpressPost: { ...postLink, postId: '7' as unknown as number } })], articleMessage],
    // Element by element: the first article's outline fails before the second article's id.
    ['first failure wins', [article({ outline: null as unknown as Article['outline'] }), article({ id: '' })], outlineMessage],
  ])('%s', (_label, list, message) => {
    if (message === null) expect(() => validateArticleList(list)).not.toThrow();
    else expect(() => validateArticleList(list)).toThrow(raised(message));
  });
});

describe('validateProjectData', () => {
  const settings = { ...defaultSettings };
  it.each<[string, unknown, MessageCode | null]>([
    ['a valid library', { articles: [article()], settings, extra: true }, null],
    ['not an object', [], unreadableDataMessage],
    ['null', null, unreadableDataMessage],
    ['bad articles before bad settings', { articles: 'x', settings: null }, articleListMessage],
    ['settings without autoSave', { articles: [], settings: { ...settings, autoSave: undefined } }, settingsMessage],
    ['a third language', { articles: [], settings: { ...settings, language: 'fr' } }, settingsMessage],
    ['a fractional key index', { articles: [], settings: { ...settings, activeKeyIndex: 0.5 } }, settingsMessage],
    ['a key pool with a number', { articles: [], settings: { ...settings, geminiApiKeys: [1] } }, settingsMessage],
  ])('%s', (_label, value, message) => {
    if (message === null) expect(() => validateProjectData(value)).not.toThrow();
    else expect(() => validateProjectData(value)).toThrow(raised(message));
  });
});

describe('library operations', () => {
  it('creates a blank article in front and makes it active', () => {
    const { project: next, activeId } = createBlankArticle(project([article()]), 1_700_000_000_000);
    expect(next.articles).toHaveLength(2);
    expect(next.articles[0]).toMatchObject({
      id: activeId,
      title: '',
      contentType: 'blog',
      tone: 'Chuyên gia phân tích sâu sắc, uy tín và chuẩn mực',
      targetAudience: 'Độc giả tìm kiếm thông tin trên Google',
      searchIntent: 'Thông tin tìm kiếm tổng quan của người dùng',
      lsiKeywords: [],
      createdAt: 1_700_000_000_000,
      updatedAt: 1_700_000_000_000,
    });
    expect(next.articles[0]).not.toHaveProperty('outline');
    expect(activeId).toMatch(/^art-\d+$/);
  });

  it('gives articles made in the same millisecond different ids', () => {
    let library = project([]);
    for (let index = 0; index < 5; index += 1) library = createBlankArticle(library, 1_000).project;
    expect(() => validateArticleList(library.articles)).not.toThrow();
    expect(new Set(library.articles.map((item) => item.id)).size).toBe(5);
    expect(newArticleId([article({ id: 'art-9999999999999' })], 9_999_999_999_999)).toBe('art-10000000000000');
  });

  it.each<[string, string]>([
    ['Bài gốc', 'Bài gốc (Bản sao)'],
    ['', 'Bài viết (Bản sao)'],
    ['Bài gốc (Bản sao)', 'Bài gốc (Bản sao) (Bản sao)'],
  ])('duplicates %j as %j', (title, expected) => {
    const source = article({ title, outline, createdAt: 5 });
    const { project: next, activeId } = duplicateArticle(project([source]), source, 2_000_000_000_000);
    expect(next.articles[0]).toMatchObject({ id: activeId, outline, createdAt: 2_000_000_000_000 });
    expect(next.articles[0]?.title).toBe(expected);
    expect(next.articles[1]).toBe(source);
  });

  it('patches only the active article and stamps it', () => {
    const other = article({ id: 'art-2' });
    const before = project([article(), other]);
    const after = updateActiveArticle(before, 'art-1', { title: 'Mới' }, 99);
    expect(after.articles[0]).toMatchObject({ title: 'Mới', updatedAt: 99 });
    expect(after.articles[1]).toBe(other);
    expect(updateActiveArticle(before, null, { title: 'Mới' }, 99)).toBe(before);
  });

  it('moves the active article to the first remaining one on delete', () => {
    const library = project([article(), article({ id: 'art-2' })]);
    expect(deleteArticle(library, 'art-1', 'art-1').activeId).toBe('art-2');
    expect(deleteArticle(library, 'art-1', 'art-2').activeId).toBe('art-1');
    const emptied = deleteArticle(project([article()]), 'art-1', 'art-1');
    expect(emptied).toEqual({ project: project([]), activeId: null });
  });

  it('resets to the one sample and keeps the settings', () => {
    const library = { ...project([article()]), settings: { ...defaultSettings, language: 'en' as const } };
    const first = resetToSample(library);
    const second = resetToSample(first.project);
    expect(first.project.articles).toEqual([onboardingSample]);
    expect(first.activeId).toBe('quillora-onboarding-guide');
    expect(first.project.settings.language).toBe('en');
    expect(second.project.articles[0]?.createdAt).toBe(first.project.articles[0]?.createdAt);
  });

  it('merges only articles whose ids are new, in front', () => {
    const library = project([article()]);
    const { project: merged, added } = mergeImportedArticles(library, [article({ title: 'cũ' }), article({ id: 'art-3' })]);
    expect(added).toBe(1);
    expect(merged.articles.map((item) => item.id)).toEqual(['art-3', 'art-1']);
    expect(merged.articles[1]?.title).toBe('Tiêu đề');
  });

  it('finds the active article, else the first, else none', () => {
    const library = project([article(), article({ id: 'art-2' })]);
    expect(activeArticle(library, 'art-2')?.id).toBe('art-2');
    expect(activeArticle(library, 'missing')?.id).toBe('art-1');
    expect(activeArticle(project([]), null)).toBeUndefined();
  });
});

describe('the onboarding sample', () => {
  it('follows the guide structure', () => {
    expect(onboardingSample.outline?.outline.map((section) => section.keyPoints.length)).toEqual([2, 3, 2]);
    expect(onboardingSample.outline?.faq).toHaveLength(2);
    expect(onboardingSample.content.match(/^## /gm)).toHaveLength(3);
    expect(onboardingSample.content).toContain('**Quillora**');
    expect(onboardingSample.content).toContain('**Đăng WordPress**');
    expect(onboardingSample.featuredImage).toMatch(/^https:\/\/.*w=1200/);
    expect(onboardingSample.content.length).toBeGreaterThan(800);
    expect(onboardingSample.content.length).toBeLessThan(1300);
  });
});
