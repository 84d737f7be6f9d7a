// An article's figures for My Articles and the audit page: its score, its list
// word count and its search text. Articles are replaced on every change, never
// edited in place, so figures kept per article object stay true; a change to one
// article scores that one again and the others come from here, and coming back
// to either page scores nothing that has not changed.
import { countListWords, scoreArticle } from '../../engine';
import type { Article } from '../../model/types';
import { scoreInputOf } from '../../seo/scoreInputOf';

export interface ArticleFigures {
  score: number;
  words: number;
  // Title, keyword and meta description in lower case, apart so that a query
  // never matches across two of them.
  searchText: string;
}

const kept = new WeakMap<Article, ArticleFigures>();

export function searchTextOf(article: Article): string {
  return [article.title, article.focusKeyword, article.metaDescription].map((field) => (field ?? '').toLowerCase()).join('\u0000');
}

export function figuresOf(article: Article): ArticleFigures {
  let figures = kept.get(article);
  if (figures === undefined) {
    figures = {
      score: scoreArticle(scoreInputOf(article)).totalScore,
      words: countListWords(article.content ?? ''),
      searchText: searchTextOf(article),
    };
    kept.set(article, figures);
  }
  return figures;
}
