import { dictionaryFor } from '../i18n/dictionary';
import type { Language } from '../model/types';
import type { Platform } from './detectPlatform';
import type { VaultMode } from '../host/vaultTypes';

// Where the credentials live, told for the vault in use. The desktop program on
// Linux keeps the vault in the system keyring.
export function secretStorageNote(mode: VaultMode, language: Language | string, platform: Platform): string {
  const notes = dictionaryFor(language === 'vi' ? 'vi' : 'en').secretStorage;
  if (mode === 'keychain') return platform === 'macos' ? notes.keychainMac : notes.keychainOther;
  return mode === 'protected' ? notes.protected : notes.session;
}
