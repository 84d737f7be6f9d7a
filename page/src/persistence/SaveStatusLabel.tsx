// The save status as the top bar and the editor's footer show it. Each label
// follows the session itself, so a save going from saving to saved renders
// only the label.
import type { ReactNode } from 'react';
import { Check } from 'lucide-react';
import { dictionaryFor } from '../i18n/dictionary';
import { useLanguage } from '../i18n/language';
import type { SaveStatus } from './projectSession';
import { useSaveStatus, type SaveStatusSource } from './useProjectSession';

function saveStatusText(status: SaveStatus, language: string | undefined): string {
  return dictionaryFor(language).saveStatus[status];
}

const dotColour: Record<SaveStatus, string> = {
  saved: 'bg-emerald-500',
  saving: 'bg-amber-400',
  error: 'bg-red-500',
};

const textColour: Record<SaveStatus, string> = {
  saved: 'text-emerald-700',
  saving: 'text-amber-700',
  error: 'text-red-600',
};

// Each label's words (and its dot or mark) lie out of the window's flow, over
// a box that a hidden copy of the saving words (the error words while they
// show) keeps wide enough: a keystroke turning "saved" into "saving" and back
// then changes no box in flow, each of which would cost a layout of the whole
// window. The words' box covers the hidden copy's and is contained, so the
// browser lays out new words inside it alone. `box` sizes the hidden copy's
// room for the dot or mark, `words` places the words; a function, not a
// component, so each label renders once.
function steadyWords(status: SaveStatus, language: string, box: string, words: string, mark: ReactNode) {
  return {
    'data-width': saveStatusText(status === 'error' ? 'error' : 'saving', language),
    className: `relative before:invisible before:content-[attr(data-width)] ${box}`,
    children: (
      <span className={`absolute inset-0 flex items-center [contain:strict] ${words}`}>
        {mark}
        {saveStatusText(status, language)}
      </span>
    ),
  };
}

// A coloured dot before the text, in the top bar; the dot takes 8px and the 6px gap.
export function SaveStatusBadge({ source }: { source: SaveStatusSource }) {
  const status = useSaveStatus(source);
  const language = useLanguage();
  return (
    <span
      data-testid="save-status"
      {...steadyWords(
        status,
        language,
        'hidden whitespace-nowrap text-xs font-semibold text-slate-500 before:pl-[14px] @min-[44rem]:block',
        'gap-1.5',
        <span className={`h-2 w-2 rounded-full ${dotColour[status]}`} />,
      )}
    />
  );
}

// Made once: the mark is shown or hidden, and never rendered again.
const checkMark = <Check size={13} />;

// Coloured text, with a check mark once saved, in the editor's footer, at its
// right edge; the mark takes 13px and the 4px gap.
export function SaveStatusFooter({ source }: { source: SaveStatusSource }) {
  const language = useLanguage();
  const status = useSaveStatus(source);
  return (
    <span
      data-testid="editor-save-status"
      {...steadyWords(
        status,
        language,
        'font-semibold before:pl-[17px]',
        `justify-end gap-1 ${textColour[status]}`,
        // Kept in place and only hidden: inserting and removing it on every keystroke costs the frame.
        <span className={status === 'saved' ? 'flex' : 'invisible flex'}>{checkMark}</span>,
      )}
    />
  );
}
