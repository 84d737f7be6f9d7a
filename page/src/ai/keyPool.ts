// The key pool edits of the settings page. Each returns new settings whose
// geminiApiKey mirrors the key at the active index (or the first, or none).
import { MessageError } from '../i18n/messages';
import type { AppSettings } from '../model/types';

type KeySettings = Pick<AppSettings, 'geminiApiKey' | 'geminiApiKeys' | 'activeKeyIndex'>;

function mirrored<T extends KeySettings>(settings: T): T {
  const keys = settings.geminiApiKeys;
  return { ...settings, geminiApiKey: keys[settings.activeKeyIndex] ?? keys[0] ?? '' };
}

// Throws the duplicate message for a key already in the pool; a blank input changes nothing.
export function addKey<T extends KeySettings>(settings: T, input: string): T {
  const key = input.trim();
  if (!key) return settings;
  if (settings.geminiApiKeys.includes(key)) throw new MessageError('page.duplicateKey');
  return mirrored({ ...settings, geminiApiKeys: [...settings.geminiApiKeys, key] });
}

// One key per line; lines equal to a key already in the pool are skipped.
export function addKeysInBulk<T extends KeySettings>(settings: T, pasted: string): T {
  const before = new Set(settings.geminiApiKeys);
  const added = pasted
    .split(/\r?\n/)
    .map((line) => line.trim())
    .filter((line) => line !== '' && !before.has(line));
  return mirrored({ ...settings, geminiApiKeys: [...settings.geminiApiKeys, ...added] });
}

export function removeKey<T extends KeySettings>(settings: T, index: number): T {
  const keys = settings.geminiApiKeys.filter((_, position) => position !== index);
  const activeKeyIndex = settings.activeKeyIndex >= keys.length ? Math.max(keys.length - 1, 0) : settings.activeKeyIndex;
  return mirrored({ ...settings, geminiApiKeys: keys, activeKeyIndex });
}

export function activateKey<T extends KeySettings>(settings: T, index: number): T {
  return mirrored({ ...settings, activeKeyIndex: index });
}
