// The text a failure shows in the interface language: a MessageError by its code,
// any other Error by its sentence, anything else thrown by the caller's fallback.
import type { Language } from '../model/types';
import { localizeMessage } from './localizeMessage';
import { formatMessage, MessageError } from './messages';

export function errorText(error: unknown, language: Language | string | undefined, fallback = String(error)): string {
  if (error instanceof MessageError) return formatMessage(error, language);
  return localizeMessage(error instanceof Error && error.message ? error.message : fallback, language);
}
