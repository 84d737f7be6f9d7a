import { IDBFactory } from 'fake-indexeddb';
import { describe, expect, it } from 'vitest';
import { SettingsStore } from '../../src/settings/settingsStore';
import { createMemoryVaultBackend } from '../../src/settings/vaultBackends';
import { onboardingSample } from '../../src/model/onboardingSample';
import { buildRecoveryData, describeLoadError, loadProject } from '../../src/app/loadProject';
import { ProjectStore } from '../../src/persistence/projectStore';
import { noticeText } from '../../src/i18n/messages';
import { vietnamese } from '../messageFixtures';

const legacyNotJsonMessage = vietnamese('page.legacyDataNotJson');

const canary = 'AIza-LOADER-CANARY';

function memoryStorage(items: Record<string, string>) {
  const map = new Map(Object.entries(items));
  return {
    map,
    getItem: (key: string) => map.get(key) ?? null,
    setItem: (key: string, value: string) => void map.set(key, value),
    removeItem: (key: string) => void map.delete(key),
  };
}

describe('loadProject', () => {
  it('seeds the sample on a first start with nothing stored', async () => {
    const store = new ProjectStore(new IDBFactory());
    const result = await loadProject(store, new SettingsStore(createMemoryVaultBackend()), memoryStorage({}));
    expect(result).toMatchObject({ revision: 1, recovered: false });
    expect(result.data.articles).toEqual([onboardingSample]);
  });

  it('moves an earlier version’s key and connections into the vault and out of Web Storage', async () => {
    const storage = memoryStorage({
      quillora_settings: JSON.stringify({ geminiApiKey: canary, language: 'vi' }),
      quillora_articles: JSON.stringify([onboardingSample]),
      quillora_wp_config: JSON.stringify({ siteUrl: 'https://blog.example', username: 'an', applicationPassword: canary }),
    });
    const backend = createMemoryVaultBackend();
    const store = new ProjectStore(new IDBFactory());
    const result = await loadProject(store, new SettingsStore(backend), storage);

    expect(result.data.settings).toMatchObject({ geminiApiKey: canary, geminiApiKeys: [canary] });
    expect((await backend.read()).data).toMatchObject({
      gemini: { geminiApiKey: canary, geminiApiKeys: [canary] },
      wordpress: { applicationPassword: canary },
    });
    expect(JSON.stringify(await store.records())).not.toContain(canary);
    expect(storage.map.get('quillora_settings')).not.toContain(canary);
    expect(storage.map.has('quillora_wp_config')).toBe(false);
    expect(storage.map.get('quillora_articles')).toBe(JSON.stringify([onboardingSample]));
  });

  it('opens what the other window wrote when two first starts race for the first snapshot', async () => {
    const database = new IDBFactory();
    const start = (title: string) => {
      const storage = memoryStorage({ quillora_articles: JSON.stringify([{ ...onboardingSample, title }]) });
      return loadProject(new ProjectStore(database), new SettingsStore(createMemoryVaultBackend()), storage);
    };
    const [first, second] = await Promise.all([start('Cửa sổ một'), start('Cửa sổ hai')]);
    expect(first.revision).toBe(1);
    expect(second).toEqual(first);
    expect(await new ProjectStore(database).records()).toHaveLength(1);
  });

  it('refuses earlier data that is not JSON without touching it', async () => {
    const storage = memoryStorage({ quillora_articles: '[{broken' });
    const store = new ProjectStore(new IDBFactory());
    const failure = await loadProject(store, new SettingsStore(createMemoryVaultBackend()), storage).catch((error: unknown) => error);
    expect(noticeText(describeLoadError(failure), 'vi')).toBe(legacyNotJsonMessage);
    expect(await store.records()).toEqual([]);
    expect(storage.map.get('quillora_articles')).toBe('[{broken');
  });

  it.each<[unknown, string]>([
    [new Error('Hãy đóng cửa sổ Quillora khác rồi thử lại.'), 'Hãy đóng cửa sổ Quillora khác rồi thử lại.'],
    ['odd', 'Không thể đọc dữ liệu.'],
  ])('describes %j', (error, message) => {
    expect(noticeText(describeLoadError(error), 'vi')).toBe(message);
  });
});

describe('buildRecoveryData', () => {
  it('lists every record, valid or not, oldest first, with the legacy text', async () => {
    const store = new ProjectStore(new IDBFactory());
    const database = await store.open();
    const transaction = database.transaction('snapshots', 'readwrite');
    transaction.objectStore('snapshots').put({ revision: 2, data: { articles: 'damaged' } });
    transaction.objectStore('snapshots').put({ revision: 1, savedAt: 5, data: { articles: [onboardingSample] } });
    await new Promise((resolve) => (transaction.oncomplete = resolve));
    const text = await buildRecoveryData(store, memoryStorage({ quillora_articles: '[]' }));
    expect(JSON.parse(text)).toEqual({
      snapshots: [
        { revision: 1, savedAt: 5, articles: [onboardingSample] },
        { revision: 2, articles: 'damaged' },
      ],
      legacyArticles: '[]',
    });
    expect(text.split('\n')[1]).toMatch(/^ {2}"snapshots"/);
  });
});
