// The save status as the top bar and the editor's footer show it. Each label
// follows the session itself, so a save going from saving to saved renders
// only the label.
import { Check } from 'lucide-react';
import { dictionaryFor } from '../../i18n/dictionary';
import type { SaveStatus } from './projectSession';
import { useSaveStatus, type SaveStatusSource } from './useProjectSession';

export function saveStatusText(status: SaveStatus, language: string | undefined): string {
  return dictionaryFor(language).saveStatus[status];
}

const dotColour: Record<SaveStatus, string> = {
  saved: 'bg-emerald-500',
  saving: 'bg-amber-400',
  error: 'bg-red-500',
};

const textColour: Record<SaveStatus, string> = {
  saved: 'text-emerald-600',
  saving: 'text-amber-600',
  error: 'text-red-600',
};

// Each label's words lie out of the window's flow, over a box that a hidden
// copy of the saving words (the error words while they show) keeps wide
// enough: a keystroke turning "saved" into "saving" and back then changes no
// box in flow, each of which would cost a layout of the whole window.
function sizingWords(status: SaveStatus, language: string | undefined): string {
  return saveStatusText(status === 'error' ? 'error' : 'saving', language);
}

// A coloured dot before the text, in the top bar. The hidden copy leaves room
// for the dot (8px and the 6px gap).
export function SaveStatusBadge({ source, language }: { source: SaveStatusSource; language: string }) {
  const status = useSaveStatus(source);
  return (
    <span
      data-testid="save-status"
      data-width={sizingWords(status, language)}
      className="relative hidden whitespace-nowrap text-xs font-semibold text-slate-500 before:invisible before:pl-[14px] before:content-[attr(data-width)] @min-[44rem]:block"
    >
      <span className="absolute left-0 top-0 flex items-center gap-1.5">
        <span className={`h-2 w-2 rounded-full ${dotColour[status]}`} />
        {saveStatusText(status, language)}
      </span>
    </span>
  );
}

// Made once: the mark is shown or hidden, and never rendered again.
const checkMark = <Check size={13} />;

// Coloured text, with a check mark once saved, in the editor's footer; "vi"
// gives Vietnamese and any other language English.
export function SaveStatusFooter({ source, language }: { source: SaveStatusSource; language: string }) {
  const status = useSaveStatus(source);
  const shown = language === 'vi' ? 'vi' : 'en';
  // The hidden copy leaves room for the check mark (13px and the 4px gap);
  // the words and the mark stand at the box's right edge.
  return (
    <span
      data-testid="editor-save-status"
      data-width={sizingWords(status, shown)}
      className="relative font-semibold before:invisible before:pl-[17px] before:content-[attr(data-width)]"
    >
      <span className={`absolute right-0 top-0 flex items-center gap-1 ${textColour[status]}`}>
        {/* Kept in place and only hidden: inserting and removing it on every keystroke costs the frame. */}
        <span className={status === 'saved' ? 'flex' : 'invisible flex'}>{checkMark}</span>
        {saveStatusText(status, shown)}
      </span>
    </span>
  );
}
