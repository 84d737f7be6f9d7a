// How a score looks: the colours and texts of its band, and the checklist groups.
import { scoreBand, type ScoreBand, type SeoCheckItem } from '../engine';
import { dictionaryFor } from '../i18n/dictionary';
import { formatText } from '../i18n/formatText';

export const bandColours: Record<ScoreBand, { stroke: string; text: string; badge: string }> = {
  excellent: { stroke: '#10b981', text: 'text-emerald-600', badge: 'bg-emerald-100 text-emerald-700' },
  good: { stroke: '#6366f1', text: 'text-indigo-600', badge: 'bg-indigo-100 text-indigo-700' },
  'needs-work': { stroke: '#f59e0b', text: 'text-amber-600', badge: 'bg-amber-100 text-amber-700' },
};

export const bandLines: Record<ScoreBand, { label: string; line: string }> = {
  excellent: { label: 'Excellent!', line: 'Your article is well optimized.' },
  good: { label: 'Good Quality', line: 'Good start. Optimize key points.' },
  'needs-work': { label: 'Needs Work', line: 'Add more keywords & content.' },
};

export const criterionGroups = {
  onPage: ['TITLE_KEYWORD', 'META_LENGTH', 'HEADING_H1', 'HEADING_H2_KEYWORD'],
  content: ['FIRST_100_WORDS', 'CONTENT_LENGTH', 'FAQ_SECTION'],
  density: ['KEYWORD_DENSITY', 'LSI_COVERAGE'],
} as const;

export function groupItems(checklist: readonly SeoCheckItem[], ids: readonly string[]): SeoCheckItem[] {
  return ids.map((id) => checklist.find((item) => item.id === id)).filter((item): item is SeoCheckItem => item !== undefined);
}

export function pointsBadge(item: SeoCheckItem, language: string = 'vi'): string {
  const text = dictionaryFor(language).seoPanel;
  return item.passed ? formatText(text.points, { points: item.points }) : formatText(text.missedPoints, { weight: item.weight });
}

export { scoreBand };
