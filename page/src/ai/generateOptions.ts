import type { AppSettings } from '../model/types';
import { resolveModelId } from './modelCatalogue';

export type KeyRotationReason = 'Quota Exceeded' | 'Quota or Network Failover';

export interface GenerateOptions {
  apiKey?: string;
  apiKeys?: string[];
  activeKeyIndex?: number;
  model?: string;
  jsonMode?: boolean;
  // Read by the relay only.
  maxOutputTokens?: number;
  systemInstruction?: string;
  onKeyRotate?: (nextIndex: number, nextKey: string, reason: KeyRotationReason) => void;
}

// The options every caller builds from the settings; a failover stores the next
// key as the active one.
export function optionsFromSettings(
  settings: Pick<AppSettings, 'geminiApiKey' | 'geminiApiKeys' | 'activeKeyIndex' | 'geminiModel' | 'customModelId'>,
  onKeyRotate: (nextIndex: number, nextKey: string) => void,
): GenerateOptions {
  const pool = settings.geminiApiKeys;
  return {
    apiKey: settings.geminiApiKey || pool[settings.activeKeyIndex] || pool[0] || '',
    apiKeys: pool,
    activeKeyIndex: settings.activeKeyIndex,
    model: resolveModelId(settings),
    onKeyRotate: (nextIndex, nextKey) => onKeyRotate(nextIndex, nextKey),
  };
}
