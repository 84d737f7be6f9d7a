import { MessageError } from '../i18n/messages';

export function requireGeneratedText(text: string | null | undefined): string {
  if (!text || text.trim() === '') throw new MessageError('page.emptyResult');
  return text;
}
