// The text a failure shows in the interface language: a message of the catalogue by
// its code, any other Error by its own text (a server's, a library's), anything else
// thrown by the caller's fallback.
import type { Language } from '../model/types';
import { noticeOf, noticeText, type Notice } from './messages';

export function errorText(error: unknown, language: Language | string | undefined, fallback: Notice = String(error)): string {
  return noticeText(noticeOf(error, fallback), language);
}
