import type { Article } from '../../model/types';
import type { ArticleFigures } from './articleFigures';

export type ScoreFilter = 'all' | 'high' | 'med' | 'low';
export type SortKey = 'updated' | 'score' | 'words' | 'title';

export interface ScoredArticle extends ArticleFigures {
  article: Article;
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

// The rows in the chosen order; a search keystroke only filters these (the sort is stable, so the order is the same).
export function sortedRows(rows: readonly ScoredArticle[], sort: SortKey): ScoredArticle[] {
  return [...rows].sort(orders[sort]);
}

// Search over title, keyword and meta description, then the score band.
export function matchingRows(sorted: readonly ScoredArticle[], search: string, filter: ScoreFilter): ScoredArticle[] {
  const needle = search.toLowerCase();
  const band = inBand[filter];
  return sorted.filter((row) => (needle === '' || row.searchText.includes(needle)) && band(row.score));
}
