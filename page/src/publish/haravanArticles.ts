// A shop article the article was published as: the link kept from the publish's answer,
// and the in-place update the engine checks against the shop's updated_at.
import { normalizeShopDomain } from '../engine';
import type { Article, HaravanArticleLink, ProjectData } from '../model/types';
import { runTarget } from './runTarget';
import type { Sender } from './runPublishOperation';
import { fieldValue, type ConnectionFields, type PublishTarget } from './target';
import type { PublishRequest, PublishResult } from './types';

// The shop a link is kept under, as the requests name it.
export const shopKey = (connection: ConnectionFields): string => normalizeShopDomain(fieldValue(connection, 'shopDomain'));

// The link a successful publish or update gives, when the shop named the article and its time.
export function shopLinkOf(connection: ConnectionFields, result: PublishResult): HaravanArticleLink | undefined {
  if (!result.success || typeof result.postId !== 'number' || !result.modified) return undefined;
  return { shop: shopKey(connection), articleId: result.postId, updatedAt: result.modified };
}

// The update of the linked article, unless the shop changed it since (`conflict`), or
// with `overwrite` regardless.
export const updateShopArticle = (
  target: PublishTarget,
  connection: ConnectionFields,
  link: HaravanArticleLink,
  request: PublishRequest,
  overwrite: boolean,
  send?: Sender,
): Promise<PublishResult> =>
  runTarget(target, connection, { ...request, postId: link.articleId, modified: link.updatedAt, overwrite }, send, 'update');

// The article with its shop link replaced, or without one.
export function withShopLink(
  project: ProjectData,
  articleId: string,
  link: HaravanArticleLink | undefined,
  now = Date.now(),
): ProjectData {
  return {
    ...project,
    articles: project.articles.map((article): Article => {
      if (article.id !== articleId) return article;
      const { haravanArticle: _replaced, ...rest } = article;
      return { ...rest, ...(link ? { haravanArticle: link } : {}), updatedAt: now };
    }),
  };
}
