import type { Article } from '../model/types';

export type ScoreFilter = 'all' | 'high' | 'med' | 'low';
export type SortKey = 'updated' | 'score' | 'words' | 'title';

export interface ScoredArticle {
  article: Article;
  score: number;
  words: number;
}

const inBand: Record<ScoreFilter, (score: number) => boolean> = {
  all: () => true,
  high: (score) => score >= 80,
  med: (score) => score >= 60 && score < 80,
  low: (score) => score < 60,
};

const titleOrder = new Intl.Collator();

const orders: Record<SortKey, (left: ScoredArticle, right: ScoredArticle) => number> = {
  updated: (left, right) => (right.article.updatedAt || 0) - (left.article.updatedAt || 0),
  score: (left, right) => right.score - left.score,
  words: (left, right) => right.words - left.words,
  title: (left, right) => titleOrder.compare(left.article.title ?? '', right.article.title ?? ''),
};

// The rows My Articles shows: search over title, keyword and meta description,
// then the score band, then the chosen order.
export function visibleRows(rows: readonly ScoredArticle[], search: string, filter: ScoreFilter, sort: SortKey): ScoredArticle[] {
  const needle = search.toLowerCase();
  return rows
    .filter(({ article }) =>
      needle === '' ||
      [article.title, article.focusKeyword, article.metaDescription].some((field) => (field ?? '').toLowerCase().includes(needle)),
    )
    .filter(({ score }) => inBand[filter](score))
    .sort(orders[sort]);
}
