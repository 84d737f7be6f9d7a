import type { Language } from '../model/types';

// The start-up screens show before the settings are read: they use the language
// the interface last ran in on this machine.
const languageKey = 'quillora-interface-language';

export function rememberLanguage(storage: Pick<Storage, 'setItem'>, language: Language | string): void {
  try {
    storage.setItem(languageKey, language === 'en' ? 'en' : 'vi');
  } catch {
    // A full or refused storage only costs the hint.
  }
}

export function rememberedLanguage(storage: Pick<Storage, 'getItem'>): Language {
  try {
    return storage.getItem(languageKey) === 'en' ? 'en' : 'vi';
  } catch {
    return 'vi';
  }
}
