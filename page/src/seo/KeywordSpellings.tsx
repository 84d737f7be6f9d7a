import type { KeywordSpelling } from '../engine';
import type { Language } from '../model/types';
import { formatMessage } from '../i18n/messages';

// The line under the density item: the body's forms of the keyword, with their counts.
export const spellingsLine = (spellings: readonly KeywordSpelling[], language: Language): string =>
  formatMessage(
    {
      code: 'seo.keywordSpellings',
      params: {
        forms: spellings
          .map((spelling) =>
            formatMessage({ code: 'seo.keywordSpelling', params: { form: spelling.form, count: String(spelling.count) } }, language),
          )
          .join(', '),
      },
    },
    language,
  );

// The forms and the one action that writes them all as the focus keyword is written.
export function KeywordSpellings({
  spellings,
  language,
  onUnify,
}: {
  spellings: readonly KeywordSpelling[];
  language: Language;
  onUnify?: () => void;
}) {
  return (
    <div data-testid="keyword-spellings" className="flex flex-col items-start gap-1 text-[11px] text-amber-700">
      <p>{spellingsLine(spellings, language)}</p>
      {onUnify && (
        <button
          type="button"
          data-testid="btn-unify-spelling"
          onClick={onUnify}
          className="rounded-lg bg-amber-50 px-2 py-0.5 font-bold text-amber-800 hover:bg-amber-100"
        >
          {formatMessage({ code: 'seo.unifySpelling' }, language)}
        </button>
      )}
    </div>
  );
}
