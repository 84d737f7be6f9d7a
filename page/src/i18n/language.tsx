// The interface language reaches every screen through one context: the app sets it
// where it is known (the remembered one at start, the settings' once the library is
// open) and screens read it with useLanguage / useText instead of props.
import { createContext, useContext, type ReactNode } from 'react';
import type { Language } from '../model/types';
import { dictionaryFor, type Dictionary } from './dictionary';

const LanguageContext = createContext<Language>('vi');

export function LanguageProvider({ language, children }: { language: Language; children: ReactNode }) {
  return <LanguageContext.Provider value={language}>{children}</LanguageContext.Provider>;
}

export function useLanguage(): Language {
  return useContext(LanguageContext);
}

// The labels of the interface language; the same object for as long as the language stays.
export function useText(): Dictionary {
  return dictionaryFor(useContext(LanguageContext));
}
