import { dictionaryFor } from '../../i18n/dictionary';
import type { SaveStatus } from './projectSession';

export function saveStatusText(status: SaveStatus, language: string | undefined): string {
  return dictionaryFor(language).saveStatus[status];
}

export const saveStatusColour: Record<SaveStatus, string> = {
  saved: 'bg-emerald-500',
  saving: 'bg-amber-400',
  error: 'bg-red-500',
};
