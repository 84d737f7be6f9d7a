// The one page-wide store of credentials, over the secret vault. It reads the
// vault once, hands out copies, and writes a changed section back under the
// vault's revision check, one write at a time.
import { isRunningInHost } from '../host/bridge';
import { MessageError } from '../i18n/messages';
import type { AppSettings } from '../model/types';
import { isPlainObject } from '../model/validateProjectData';
import { validateSection } from './validateSection';
import { createMemoryVaultBackend, hostVaultBackend } from './vaultBackends';
import {
  sectionNames,
  type SectionName,
  type VaultBackend,
  type VaultDocument,
  type VaultMode,
  type VaultSections,
} from '../host/vaultTypes';

// Web Storage keys of an earlier version, read only when the vault lacks the section.
export const legacySectionKeys = {
  wordpress: 'quillora_wp_config',
  haravan: 'quillora_haravan_config',
  webhook: 'quillora_webhook_config',
} as const;

const modes: readonly unknown[] = ['protected', 'keychain', 'session'];

function checkDocument(document: unknown): VaultDocument {
  if (
    !isPlainObject(document) ||
    !Number.isSafeInteger(document.revision) ||
    (document.revision as number) < 0 ||
    !isPlainObject(document.data) ||
    !modes.includes(document.mode)
  ) {
    throw new MessageError('page.unreadableVault');
  }
  for (const [name, value] of Object.entries(document.data)) {
    if (!(sectionNames as readonly string[]).includes(name)) throw new MessageError('page.malformedVault');
    validateSection(name as SectionName, value);
  }
  return structuredClone(document) as unknown as VaultDocument;
}

export class SettingsStore {
  private document: VaultDocument | null = null;
  private queue: Promise<unknown> = Promise.resolve();
  private readonly listeners = new Set<() => void>();

  constructor(private readonly backend: VaultBackend) {}

  async initialize(): Promise<void> {
    this.document = checkDocument(await this.backend.read());
  }

  get mode(): VaultMode {
    return this.document?.mode ?? 'session';
  }

  get<Name extends SectionName>(section: Name): VaultSections[Name] | undefined {
    if (!this.document) throw new MessageError('page.vaultNotReady');
    const value = this.document.data[section];
    return value === undefined ? undefined : structuredClone(value);
  }

  save<Name extends SectionName>(section: Name, value: VaultSections[Name]): Promise<void> {
    validateSection(section, value);
    const copy = structuredClone(value);
    const step = this.queue.then(
      () => this.write(section, copy),
      () => this.write(section, copy),
    );
    this.queue = step.catch(() => undefined);
    return step;
  }

  // Views of a stored section (the relay budget) follow every save at once.
  subscribe(listener: () => void): () => void {
    this.listeners.add(listener);
    return () => {
      this.listeners.delete(listener);
    };
  }

  // Moves credentials from older storage into the vault where it has none.
  // Nothing is saved unless every legacy entry could be read.
  async importMissing(settings: Pick<AppSettings, 'geminiApiKey' | 'geminiApiKeys'>, storage: Pick<Storage, 'getItem'>) {
    if (!this.document) throw new MessageError('page.vaultNotReady');
    const collected: Array<[SectionName, unknown]> = [];
    if (!this.document.data.gemini) {
      collected.push(['gemini', { geminiApiKey: settings.geminiApiKey, geminiApiKeys: settings.geminiApiKeys }]);
    }
    for (const [section, key] of Object.entries(legacySectionKeys) as Array<[SectionName, string]>) {
      const text = storage.getItem(key);
      if (text === null || this.document.data[section]) continue;
      let value: unknown;
      try {
        value = JSON.parse(text);
      } catch {
        throw new MessageError('page.legacySettingsNotJson');
      }
      if (!isPlainObject(value)) throw new MessageError('page.legacySettingsNotObject');
      collected.push([section, value]);
    }
    for (const [section, value] of collected) await this.save(section, value as VaultSections[typeof section]);
  }

  private async write(section: SectionName, value: unknown): Promise<void> {
    const document = this.document;
    if (!document) throw new MessageError('page.vaultNotReady');
    if (JSON.stringify(document.data[section]) === JSON.stringify(value)) return;
    let written: VaultDocument;
    try {
      written = await this.backend.write({ ...document.data, [section]: value }, document.revision);
    } catch {
      // The backend's reason may name a secret; the message says what the user can do.
      throw new MessageError('page.vaultSaveFailed');
    }
    this.document = structuredClone(written);
    for (const listener of this.listeners) listener();
  }
}

// The one store of the page: the host's vault inside the desktop program,
// page memory in browser preview mode.
export const settingsStore = new SettingsStore(isRunningInHost() ? hostVaultBackend : createMemoryVaultBackend());
