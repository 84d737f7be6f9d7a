// The outline panel's rules for target keywords and new sections.
import type { Notice } from '../../i18n/messages';
import type { Article, ArticleOutline } from '../../model/types';

export type KeywordResult = { kind: 'ignored' } | { kind: 'closed'; patch?: Partial<Article> };

// Empty text keeps the field open; a keyword already listed closes it unchanged; a
// new one is appended and becomes the focus keyword when there is none.
export function addTargetKeyword(article: Article, input: string): KeywordResult {
  const keyword = input.trim();
  if (!keyword) return { kind: 'ignored' };
  if (article.lsiKeywords.includes(keyword)) return { kind: 'closed' };
  const patch: Partial<Article> = { lsiKeywords: [...article.lsiKeywords, keyword] };
  if (!article.focusKeyword.trim()) patch.focusKeyword = keyword;
  return { kind: 'closed', patch };
}

export function removeTargetKeyword(article: Article, keyword: string): Partial<Article> {
  return { lsiKeywords: article.lsiKeywords.filter((entry) => entry !== keyword) };
}

export function addOutlineSection(article: Article, input: string): ArticleOutline {
  const outline = article.outline;
  const sections = outline?.outline ?? [];
  const heading = input.trim() || `Đề mục mới ${sections.length + 1}`;
  const keyword = article.focusKeyword;
  return {
    searchIntent: outline?.searchIntent || article.searchIntent || (keyword ? `Ý định tìm kiếm về ${keyword}` : ''),
    titles: outline?.titles ?? (article.title ? [article.title] : []),
    metaDescription: outline?.metaDescription || article.metaDescription || '',
    outline: [...sections, { heading, level: 2, keyPoints: ['Luận điểm phân tích chi tiết cho đề mục'] }],
    faq: outline?.faq ?? [],
  };
}

// The stored intent as written, or the panel's own hint.
export function searchIntentText(article: Article): Notice {
  if (article.searchIntent) return article.searchIntent;
  if (article.outline?.searchIntent) return article.outline.searchIntent;
  if (article.focusKeyword) return { code: 'page.intentOf', params: { keyword: article.focusKeyword } };
  return { code: 'page.intentHint' };
}
