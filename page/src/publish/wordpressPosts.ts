// A WordPress site's own posts: listing them, reading one into a linked article of the
// library, and finding the article a post was already opened as. The engine builds the
// requests and reads the answers; this side keeps the library's records.
import { scoreArticle, wordPressBaseAddress, type PublishOperation, type RemotePost } from '../engine';
import { createBlankArticle } from '../model/library';
import type { Article, ProjectData, WordPressPostLink } from '../model/types';
import { isInsecureUrl } from '../settings/isInsecureUrl';
import { untitledPublishTitle } from './publishRequestOf';
import { runPublishOperation, type Sender } from './runPublishOperation';
import { fieldValue, type ConnectionFields } from './target';
import type { PublishRequest, PublishResult } from './types';

// The statuses a site's editors see, in the filter's order; "" is all of them.
export const postStatuses = ['', 'draft', 'future', 'private', 'publish'] as const;
export type PostStatusFilter = (typeof postStatuses)[number];

export interface PostQuery {
  status: PostStatusFilter;
  search: string;
  page: number;
}

// The site key a link is kept under: the address the requests go to.
export const siteKey = (connection: ConnectionFields): string => wordPressBaseAddress(fieldValue(connection, 'siteUrl'));

export async function runWordPress(
  operation: PublishOperation,
  connection: ConnectionFields,
  request: Partial<PublishRequest>,
  send?: Sender,
): Promise<PublishResult> {
  const result = await runPublishOperation(
    {
      operation,
      connection,
      request: { title: '', content: '', ...request },
      addressRefused: isInsecureUrl(fieldValue(connection, 'siteUrl')),
      timestamp: Date.now(),
    },
    send,
  );
  return { ...result, platform: 'wordpress' };
}

export const listPosts = (connection: ConnectionFields, query: PostQuery, send?: Sender) =>
  runWordPress('listWordPressPosts', connection, { listStatus: query.status, search: query.search.trim(), page: query.page }, send);

export const readPost = (connection: ConnectionFields, postId: number | string, send?: Sender) =>
  runWordPress('openWordPressPost', connection, { postId }, send);

// The article fields a post gives: the SEO plugin's description and keyword where the
// post has them, else its excerpt; its tags as the LSI keywords.
export function postFields(post: RemotePost): Pick<Article, 'title' | 'content' | 'metaDescription' | 'focusKeyword' | 'lsiKeywords'> {
  return {
    title: post.title,
    content: post.markdown,
    metaDescription: post.seo?.description || post.excerpt,
    focusKeyword: post.seo?.focusKeyword ?? '',
    lsiKeywords: post.tagTerms.map((term) => term.name),
  };
}

// The live score of a post as an article: what its row shows.
export const postScore = (post: RemotePost): number => scoreArticle(postFields(post)).totalScore;

export const linkOf = (site: string, post: RemotePost): WordPressPostLink => ({
  siteUrl: site,
  postId: Number(post.id),
  modifiedGmt: post.modifiedGmt,
  markup: post.content,
  title: post.title,
  excerpt: post.excerpt,
  status: post.status,
  slug: post.slug,
  ...(post.dateGmt ? { dateGmt: post.dateGmt } : {}),
  ...(post.seo ? { seo: post.seo } : {}),
});

// A post still scheduled for a time already past: the site missed its schedule (its
// cron did not run).
export const missedSchedule = (post: { status?: string; dateGmt?: string }, now = Date.now()): boolean =>
  post.status === 'future' && !!post.dateGmt && new Date(`${post.dateGmt}Z`).getTime() < now;

// The post as it was read, for the update to compare with: the engine reads its markup
// again for the Markdown.
export const openedPost = (link: WordPressPostLink): RemotePost => ({
  id: link.postId,
  title: link.title ?? '',
  content: link.markup,
  markdown: '',
  excerpt: link.excerpt ?? '',
  status: link.status ?? '',
  slug: link.slug ?? '',
  link: '',
  dateGmt: '',
  modifiedGmt: link.modifiedGmt,
  categories: [],
  tags: [],
  tagTerms: [],
  featuredMedia: 0,
  ...(link.seo ? { seo: link.seo } : {}),
});

const updateTitle = (article: Article) => article.title || article.focusKeyword || untitledPublishTitle;

// An update of the linked post with the article's fields, unless the site changed it
// since it was read (then nothing is written and the result says `conflict`), or with
// `overwrite` regardless. The post keeps the status it had.
export function updatePost(
  connection: ConnectionFields,
  article: Article,
  overwrite: boolean,
  members: Partial<PublishRequest> = {},
  send?: Sender,
) {
  const link = article.wordpressPost!;
  return runWordPress(
    'updateWordPressPost',
    connection,
    {
      title: updateTitle(article),
      content: article.content,
      metaDescription: article.metaDescription,
      focusKeyword: article.focusKeyword,
      status: (link.status || 'draft') as PublishRequest['status'],
      postId: link.postId,
      modified: link.modifiedGmt,
      opened: openedPost(link),
      overwrite,
      ...members,
    },
    send,
  );
}

// The link after an update: the site's new modified time, the markup the article now
// stands for and, where the site has an SEO plugin, its fields as the update sent them.
export const linkAfterUpdate = (
  article: Article,
  modified: string | undefined,
  markup: string,
  seoPlugin?: string,
): WordPressPostLink => ({
  ...article.wordpressPost!,
  modifiedGmt: modified || article.wordpressPost!.modifiedGmt,
  markup,
  title: article.title,
  excerpt: article.metaDescription,
  ...(seoPlugin
    ? { seo: { title: updateTitle(article), description: article.metaDescription, focusKeyword: article.focusKeyword } }
    : {}),
});

export const linkedArticle = (articles: readonly Article[], site: string, postId: number): Article | undefined =>
  articles.find((article) => article.wordpressPost?.siteUrl === site && article.wordpressPost.postId === postId);

// Opens a post in the library: its article when it was opened before, else a new linked
// article in front.
export function openPostInLibrary(project: ProjectData, site: string, post: RemotePost, now = Date.now()) {
  const known = linkedArticle(project.articles, site, Number(post.id));
  if (known) return { project, activeId: known.id, created: false };
  // A blank article's defaults (tone, audience, intent) under the post's own fields.
  const { project: grown } = createBlankArticle(project, now);
  const [blank, ...others] = grown.articles;
  const article: Article = {
    ...blank!,
    ...postFields(post),
    ...(post.link ? { publishedUrl: post.link } : {}),
    wordpressPost: linkOf(site, post),
  };
  return { project: { ...grown, articles: [article, ...others] }, activeId: article.id, created: true };
}

// The article with its post link replaced, or without one (the key gone, not undefined:
// the stored record has no such member).
export function withLink(project: ProjectData, articleId: string, link: WordPressPostLink | undefined, now = Date.now()): ProjectData {
  return {
    ...project,
    articles: project.articles.map((article) => {
      if (article.id !== articleId) return article;
      const { wordpressPost: _replaced, ...rest } = article;
      return { ...rest, ...(link ? { wordpressPost: link } : {}), updatedAt: now };
    }),
  };
}

// The site's version of a post that changed after it was opened, as a new article linked
// to the post; the article it was opened as before keeps its text but no longer the link.
export const openSiteVersion = (project: ProjectData, articleId: string, site: string, post: RemotePost, now = Date.now()) =>
  openPostInLibrary(withLink(project, articleId, undefined, now), site, post, now);
