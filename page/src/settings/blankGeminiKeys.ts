import type { ProjectData } from '../model/types';

// The library as it may be stored: the key fields belong to the vault alone.
export function blankGeminiKeys(data: ProjectData): ProjectData {
  return { ...data, settings: { ...data.settings, geminiApiKey: '', geminiApiKeys: [] } };
}
