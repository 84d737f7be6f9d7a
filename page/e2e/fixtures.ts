import type { Article } from '../src/model/types';

export { makeArticle, plantArticle, plantMeta, webhookArticleMembers, webhookMembers } from '../tests/fixtures';

// A backup file's contents, as My Articles exports them.
export const backupOf = (articles: Article[]) => ({
  app: 'quillora',
  version: '0.1.7',
  exportedAt: 1,
  articleCount: articles.length,
  articles,
});
