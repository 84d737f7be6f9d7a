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

// A coloured dot before the text, in the top bar.
export function SaveStatusBadge({ source, language }: { source: SaveStatusSource; language: string }) {
  const status = useSaveStatus(source);
  return (
    <span
      data-testid="save-status"
      className="hidden items-center gap-1.5 whitespace-nowrap text-xs font-semibold text-slate-500 @min-[44rem]:flex"
    >
      <span className={`h-2 w-2 rounded-full ${dotColour[status]}`} />
      {saveStatusText(status, language)}
    </span>
  );
}

// Coloured text, with a check mark once saved, in the editor's footer; "vi"
// gives Vietnamese and any other language English.
export function SaveStatusFooter({ source, language }: { source: SaveStatusSource; language: string }) {
  const status = useSaveStatus(source);
  return (
    <span data-testid="editor-save-status" className={`flex items-center gap-1 font-semibold ${textColour[status]}`}>
      {/* Kept in place and only hidden: inserting and removing it on every keystroke costs the frame. */}
      <Check size={13} className={status === 'saved' ? undefined : 'invisible'} />
      {saveStatusText(status, language === 'vi' ? 'vi' : 'en')}
    </span>
  );
}
