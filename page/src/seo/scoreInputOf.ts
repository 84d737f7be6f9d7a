import type { SeoScoreInput } from '../engine';
import type { Article } from '../model/types';

// The five fields the score reads; absent strings count as empty.
export function scoreInputOf(article: Partial<Article>): SeoScoreInput {
  return {
    title: article.title ?? '',
    metaDescription: article.metaDescription ?? '',
    focusKeyword: article.focusKeyword ?? '',
    lsiKeywords: article.lsiKeywords ?? [],
    content: article.content ?? '',
  };
}
