import { customModelId } from '../../ai/modelCatalogue';
import type { AppSettings, Language } from '../../model/types';

// What the Gemini and language tabs edit; everything else is carried over.
export interface PageChoices {
  keys: string[];
  activeIndex: number;
  model: string;
  customModelId: string;
  language: Language;
}

export function initialKeyPool(settings: Pick<AppSettings, 'geminiApiKey' | 'geminiApiKeys'>): string[] {
  if (Array.isArray(settings.geminiApiKeys) && settings.geminiApiKeys.length > 0) return [...settings.geminiApiKeys];
  return settings.geminiApiKey ? [settings.geminiApiKey] : [];
}

// An index past the pool means the first key, as the client reads it.
export function initialActiveIndex(settings: Pick<AppSettings, 'activeKeyIndex'>, keys: readonly string[]): number {
  const index = settings.activeKeyIndex ?? 0;
  return Number.isInteger(index) && index >= 0 && index < keys.length ? index : 0;
}

export function committedSettings(settings: AppSettings, choices: PageChoices): AppSettings {
  const { customModelId: _previous, ...carried } = settings;
  const { keys, activeIndex, model, language } = choices;
  const next: AppSettings = {
    ...carried,
    geminiApiKeys: [...keys],
    activeKeyIndex: activeIndex,
    geminiApiKey: keys[activeIndex] ?? keys[0] ?? '',
    geminiModel: model,
    language,
  };
  if (model === customModelId) next.customModelId = choices.customModelId.trim();
  return next;
}
