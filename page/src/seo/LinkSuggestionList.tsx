import { Link2 } from 'lucide-react';
import type { LinkSuggestion, SeoAdvice } from '../engine';
import { formatMessage } from '../i18n/messages';

// The suggested internal links under the links advice: each other article's title and
// the keyword found, with a button that links it, or a note while it has no address.
export function LinkSuggestionList({
  suggestions,
  language,
  onInsert,
}: {
  suggestions: readonly LinkSuggestion[];
  language: string;
  onInsert: (id: string) => void;
}) {
  if (suggestions.length === 0) return null;
  return (
    <div data-testid="link-suggestions" className="flex flex-col gap-2 rounded-xl border border-indigo-100 bg-indigo-50/50 p-3">
      <p className="flex items-center gap-1.5 text-xs font-bold text-indigo-900">
        <Link2 size={13} /> {formatMessage({ code: 'seo.linkSuggestionsTitle' }, language)}
      </p>
      {suggestions.map((suggestion) => (
        <div key={suggestion.id} data-testid={`link-suggestion-${suggestion.id}`} className="flex flex-col gap-1 text-xs">
          <p className="font-semibold text-slate-800">{suggestion.title}</p>
          <p className="text-[11px] text-slate-500">
            {formatMessage({ code: 'seo.linkSuggestionKeyword', params: { keyword: suggestion.text } }, language)}
          </p>
          {suggestion.publishedUrl ? (
            <button
              type="button"
              data-testid={`btn-insert-link-${suggestion.id}`}
              onClick={() => onInsert(suggestion.id)}
              className="self-start rounded-lg bg-indigo-600 px-2.5 py-1 text-[11px] font-bold text-white hover:bg-indigo-500"
            >
              {formatMessage({ code: 'seo.insertLink' }, language)}
            </button>
          ) : (
            <p data-testid={`link-needs-publish-${suggestion.id}`} className="text-[11px] italic text-amber-700">
              {formatMessage({ code: 'seo.publishFirst' }, language)}
            </p>
          )}
        </div>
      ))}
    </div>
  );
}

// How an advice's status reads and looks, in the panel and on the audit page.
export function adviceStatusLabel(advice: SeoAdvice, labels: { passed: string; failed: string }, language: string): string {
  if (advice.status === 'passed') return labels.passed;
  if (advice.status === 'failed') return labels.failed;
  return formatMessage({ code: 'seo.adviceNotApplicable' }, language);
}

export const adviceStatusClass: Record<SeoAdvice['status'], string> = {
  passed: 'text-emerald-600',
  failed: 'text-rose-600',
  notApplicable: 'text-slate-400',
};
