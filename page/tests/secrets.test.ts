// Canary keys through the paths where a secret could leak: snapshots, backups,
// Web Storage, the console and the messages users see.
import { IDBFactory } from 'fake-indexeddb';
import { afterEach, beforeAll, describe, expect, it, vi } from 'vitest';
import { generateWithGemini } from '../src/ai/geminiClient';
import { loadEngine } from '../src/engine';
import { SettingsStore } from '../src/settings/settingsStore';
import { createMemoryVaultBackend } from '../src/settings/vaultBackends';
import type { VaultBackend } from '../src/host/vaultTypes';
import { defaultSettings } from '../src/model/defaults';
import { onboardingSample } from '../src/model/onboardingSample';
import { backupFileText } from '../src/persistence/backupFile';
import { loadProject } from '../src/app/loadProject';
import { ProjectSession } from '../src/persistence/projectSession';
import { ProjectStore } from '../src/persistence/projectStore';
import { vietnamese } from './messageFixtures';

const vaultSaveFailedMessage = vietnamese('page.vaultSaveFailed');

const raw = 'AIzaSyCANARY-raw_0001';
const urlShaped = 'CANARY key/ü+=?&';
const base64Shaped = 'Q0FOQVJZLWJhc2U2NA+/=';
const canaries = [raw, urlShaped, base64Shaped];
const forms = canaries.flatMap((key) => [key, encodeURIComponent(key), Buffer.from(key).toString('base64')]);

function expectNoCanary(text: string) {
  for (const form of forms) expect(text).not.toContain(form);
}

const printed: string[] = [];
beforeAll(() => loadEngine());
afterEach(() => {
  vi.unstubAllGlobals();
  vi.restoreAllMocks();
  printed.length = 0;
});

function captureConsole() {
  for (const method of ['log', 'warn', 'error', 'info'] as const) {
    vi.spyOn(console, method).mockImplementation((...args: unknown[]) => void printed.push(args.map(String).join(' ')));
  }
}

describe('secrets never leave the vault', () => {
  it('stay out of snapshots, backups and Web Storage from the first start on', async () => {
    const storage = new Map([['quillora_settings', JSON.stringify({ geminiApiKeys: canaries, language: 'vi' })]]);
    const webStorage = {
      getItem: (key: string) => storage.get(key) ?? null,
      setItem: (key: string, value: string) => void storage.set(key, value),
      removeItem: (key: string) => void storage.delete(key),
    };
    const store = new ProjectStore(new IDBFactory());
    const loaded = await loadProject(store, new SettingsStore(createMemoryVaultBackend()), webStorage);
    expect(loaded.data.settings.geminiApiKeys).toEqual(canaries);

    const session = new ProjectSession({ store, data: loaded.data, revision: loaded.revision, saveGeminiKeys: async () => {} });
    session.setSettings((settings) => ({ ...settings, geminiApiKey: raw }));
    await session.checkpoint();

    expectNoCanary(JSON.stringify(await store.records()));
    expectNoCanary(backupFileText(session.data.articles));
    expectNoCanary(JSON.stringify([...storage.entries()]));
  });

  it('stay out of the messages and the console when the model service fails', async () => {
    captureConsole();
    const echo = (status: number) => async (_url: string, init: RequestInit) => {
      const key = (init.headers as Record<string, string>)['x-goog-api-key'] ?? '';
      return new Response(`key ${key} / ${encodeURIComponent(key)} rejected`, { status });
    };
    for (const status of [429, 400, 500]) {
      vi.stubGlobal('fetch', vi.fn(echo(status)));
      const message = await generateWithGemini('x', { apiKeys: canaries }).catch((error: Error) => error.message);
      expect(message).toMatch(/^Gemini API Error/);
      expectNoCanary(message);
    }
    vi.stubGlobal(
      'fetch',
      vi.fn(async () => Promise.reject(new TypeError(`connection to ${raw} refused`))),
    );
    expectNoCanary(await generateWithGemini('x', { apiKeys: [raw] }).catch((error: Error) => error.message));
    expectNoCanary(printed.join('\n'));
  });

  it('stay out of the message when the vault refuses a save', async () => {
    const backend: VaultBackend = {
      read: async () => ({ revision: 0, data: {}, mode: 'keychain' }),
      write: async (data) => Promise.reject(`Keychain refused ${JSON.stringify(data)}`),
    };
    const store = new SettingsStore(backend);
    await store.initialize();
    const message = await store.save('gemini', { geminiApiKey: raw, geminiApiKeys: canaries }).catch((error: Error) => error.message);
    expect(message).toBe(vaultSaveFailedMessage);
  });

  it('stay out of the stored library even when a save fails', async () => {
    const store = new ProjectStore(new IDBFactory());
    const data = {
      articles: [onboardingSample],
      settings: { ...defaultSettings, geminiApiKey: raw, geminiApiKeys: canaries, language: 'xx' },
    };
    await expect(store.save(data as never, 0, false)).rejects.toThrow();
    expect(await store.records()).toEqual([]);
  });
});
