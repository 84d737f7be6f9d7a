import { IDBCursor, IDBFactory, IDBObjectStore } from 'fake-indexeddb';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { defaultSettings } from '../../src/model/defaults';
import { onboardingSample } from '../../src/model/onboardingSample';
import type { ProjectData } from '../../src/model/types';
import { snapshotDatabase } from '../../src/persistence/database';
import { ProjectStore } from '../../src/persistence/projectStore';
import { LocalImageStore } from '../../src/images/localImages';
import { blobOf, gif89, jpeg, png } from '../images/fixtures';
import { raised, vietnamese } from '../messageFixtures';

const settingsMessage = vietnamese('page.settingsInvalid');
const unreadableDataMessage = vietnamese('page.unreadableData');
const newerSchemaMessage = vietnamese('page.newerSchema');
const otherWindowMessage = vietnamese('page.otherWindow');

const canary = 'AIzaSy-CANARY-KEY-0001';
const defaults: ProjectData = { articles: [onboardingSample], settings: { ...defaultSettings } };
const noStorage = { getItem: () => null };
const noMigration = async () => {};

let factory: IDBFactory;
let store: ProjectStore;
let clock: number;

beforeEach(() => {
  factory = new IDBFactory();
  store = new ProjectStore(factory);
  clock = 1_700_000_000_000;
  vi.spyOn(Date, 'now').mockImplementation(() => clock);
});

afterEach(() => vi.restoreAllMocks());

async function putRaw(records: unknown[]) {
  const database = await store.open();
  const transaction = database.transaction(snapshotDatabase.store, 'readwrite');
  for (const record of records) transaction.objectStore(snapshotDatabase.store).put(record);
  await new Promise((resolve) => (transaction.oncomplete = resolve));
}

const snapshot = (revision: number, fields: Record<string, unknown> = {}) => ({
  schemaVersion: 1,
  revision,
  savedAt: clock,
  checkpoint: false,
  data: defaults,
  ...fields,
});

describe('first start', () => {
  it('seeds revision 1 with the sample and the default settings', async () => {
    const result = await store.load(defaults, noStorage, noMigration);
    expect(result).toEqual({ data: defaults, revision: 1, recovered: false });
    const [record] = (await store.records()) as Array<ReturnType<typeof snapshot>>;
    expect(record).toMatchObject({ schemaVersion: 3, revision: 1, checkpoint: false, data: defaults });
  });

  it('takes over an earlier version, moving its single key out of the snapshot', async () => {
    const storage = {
      getItem: (key: string) =>
        key === 'quillora_settings'
          ? JSON.stringify({ geminiApiKey: canary, geminiModel: 'gemini-3.8-flash-lite', language: 'en' })
          : null,
    };
    const migrated: ProjectData[] = [];
    const result = await store.load(defaults, storage, async (data) => {
      migrated.push(data);
    });
    expect(migrated[0]?.settings).toMatchObject({
      geminiApiKey: canary,
      geminiApiKeys: [canary],
      geminiModel: 'gemini-2.5-pro',
      language: 'en',
      autoSave: true,
    });
    expect(result.data.articles).toEqual([onboardingSample]);
    expect(JSON.stringify(await store.records())).not.toContain(canary);
  });

  it.each<[string, Record<string, string>, unknown]>([
    ['settings that are not JSON', { quillora_settings: '{oops' }, SyntaxError],
    ['articles that are not JSON', { quillora_articles: 'nope' }, SyntaxError],
    ['settings that are a list', { quillora_settings: '[]' }, raised('page.unreadableData')],
    ['settings with a bad language', { quillora_settings: '{"language":"fr"}' }, raised('page.settingsInvalid')],
  ])('refuses %s and writes nothing', async (_label, items, expected) => {
    await expect(store.load(defaults, { getItem: (key) => items[key] ?? null }, noMigration)).rejects.toThrow(expected as Error);
    expect(await store.records()).toEqual([]);
  });
});

describe('loading stored snapshots', () => {
  it('falls back to the newest valid record and continues after the damaged one', async () => {
    await putRaw([snapshot(1), snapshot(2, { data: { articles: 'broken' } })]);
    const result = await store.load(defaults, noStorage, noMigration);
    expect(result).toMatchObject({ revision: 2, recovered: true });
    await expect(store.save(result.data, result.revision, false)).resolves.toMatchObject({ revision: 3 });
    // The damaged record stays for the recovery file.
    expect(((await store.recoveryData()) as Array<{ revision: number }>).map((record) => record.revision)).toEqual([1, 2, 3]);
  });

  it.each<[string, unknown[], string]>([
    ['a newer schema on top', [snapshot(1), snapshot(2, { schemaVersion: 4 })], newerSchemaMessage],
    ['no valid record at all', [snapshot(1, { savedAt: 'x' }), snapshot(2, { data: null })], unreadableDataMessage],
  ])('fails on %s', async (_label, records, message) => {
    await putRaw(records);
    await expect(store.load(defaults, noStorage, noMigration)).rejects.toThrow(message);
  });
});

describe('the project database', () => {
  it('opens a database of the first version with its snapshots, and gains the image store', async () => {
    const opening = factory.open(snapshotDatabase.name, 1);
    opening.onupgradeneeded = () => opening.result.createObjectStore('snapshots', { keyPath: 'revision' });
    const old = await new Promise<IDBDatabase>((resolve) => (opening.onsuccess = () => resolve(opening.result)));
    const write = old.transaction('snapshots', 'readwrite');
    write.objectStore('snapshots').put(snapshot(4));
    await new Promise((resolve) => (write.oncomplete = resolve));
    old.close();

    await expect(store.load(defaults, noStorage, noMigration)).resolves.toEqual({ data: defaults, revision: 4, recovered: false });
    const images = new LocalImageStore(factory);
    const source = await images.save(blobOf(png()));
    expect(await images.sources()).toEqual([source]);
  });

  it('removes at start the images that no stored version shows, once they are a day old', async () => {
    const images = new LocalImageStore(factory);
    const saved = await Promise.all([png(), gif89(), jpeg(), png(64, 9)].map((bytes) => images.save(blobOf(bytes))));
    const [current, older, damaged, unused] = saved as [string, string, string, string];
    clock += 24 * 60 * 60_000 - 1;
    // Inserted by another window a moment ago, not saved there yet.
    const another = await images.save(blobOf(png(64, 8)));
    clock += 2;
    const withBody = (content: string, featuredImage?: string) => ({
      ...defaults,
      articles: [{ ...onboardingSample, content, ...(featuredImage && { featuredImage }) }],
    });
    await putRaw([
      snapshot(1, { data: withBody(`![Cũ](${older})`), savedAt: clock - 120_000 }),
      snapshot(2, { data: { articles: [{ content: `![Hỏng](${damaged})` }] } }),
      snapshot(3, { data: withBody('Không ảnh', current) }),
    ]);
    await store.load(defaults, noStorage, noMigration);
    expect((await images.sources()).sort()).toEqual([current, older, damaged, another].sort());
    expect(await images.read(unused)).toBeUndefined();
  });
});

describe('saving', () => {
  it('refuses to overwrite what another window wrote', async () => {
    await store.save(defaults, 0, false);
    const other = new ProjectStore(factory);
    await other.save(defaults, 1, false);
    await expect(store.save(defaults, 1, false)).rejects.toThrow(otherWindowMessage);
    expect((await store.history()).map((record) => record.revision)).toEqual([2, 1]);
  });

  it('writes again an article whose record another window freed meanwhile', async () => {
    const version = (content: string) => ({ ...defaults, articles: [{ ...onboardingSample, content }] });
    const undone = version('Bản hai');
    await store.save(version('Bản một'), 0, false);
    await store.save(undone, 1, false);
    // Another window goes on from revision 2 and thins it, with its article record.
    const other = new ProjectStore(factory);
    await other.load(defaults, noStorage, noMigration);
    await other.save(version('Bản ba'), 2, false);
    // This window saves its revision 2's article again, as an undo does.
    await store.save(undone, 3, false);
    await expect(new ProjectStore(factory).load(defaults, noStorage, noMigration)).resolves.toEqual({
      data: undone,
      revision: 4,
      recovered: false,
    });
  });

  it('refuses a library that fails its checks', async () => {
    const broken = { ...defaults, settings: { ...defaults.settings, language: 'de' } } as unknown as ProjectData;
    await expect(store.save(broken, 0, false)).rejects.toThrow(settingsMessage);
    expect(await store.records()).toEqual([]);
  });

  it('never stores the keys', async () => {
    const withKeys = {
      ...defaults,
      settings: { ...defaults.settings, geminiApiKey: canary, geminiApiKeys: [canary, encodeURIComponent(canary)] },
    };
    const record = await store.save(withKeys, 0, true);
    expect(record.data.settings).toMatchObject({ geminiApiKey: '', geminiApiKeys: [] });
    expect(JSON.stringify(await store.records())).not.toContain('CANARY');
    expect(withKeys.settings.geminiApiKey).toBe(canary);
  });

  it('keeps only the first save of a minute, plus the newest write', async () => {
    let revision = 0;
    for (let index = 0; index < 40; index += 1) {
      clock += 1_000;
      revision = (await store.save(defaults, revision, false)).revision;
    }
    expect((await store.history()).map((record) => record.revision)).toEqual([40, 1]);
  });

  it('keeps the 20 newest checkpoints besides the newest write', async () => {
    let revision = 0;
    for (let index = 0; index < 25; index += 1) revision = (await store.save(defaults, revision, true)).revision;
    const kept = (await store.history()).map((record) => record.revision);
    expect(kept).toEqual(Array.from({ length: 21 }, (_, index) => 25 - index));
  });

  it('never thins a damaged record', async () => {
    await putRaw([snapshot(1, { data: { articles: 'broken' } })]);
    let revision = 1;
    for (let index = 0; index < 3; index += 1) revision = (await store.save(defaults, revision, false)).revision;
    expect(((await store.records()) as Array<{ revision: number }>).map((record) => record.revision)).toEqual([1, 2, 4]);
  });
});

describe('what a save reads', () => {
  const reads = () => ({ getAll: vi.spyOn(IDBObjectStore.prototype, 'getAll'), get: vi.spyOn(IDBObjectStore.prototype, 'get') });

  it('reads no stored record after the load, which checked them all', async () => {
    await putRaw([snapshot(1), snapshot(2, { data: { articles: 'broken' } })]);
    let { revision } = await store.load(defaults, noStorage, noMigration);
    const { getAll, get } = reads();
    for (let index = 0; index < 3; index += 1) revision = (await store.save(defaults, revision, false)).revision;
    expect(getAll).not.toHaveBeenCalled();
    expect(get).not.toHaveBeenCalled();
    // Thinned as before: the damaged record stays.
    expect(((await store.recoveryData()) as Array<{ revision: number }>).map((record) => record.revision)).toEqual([1, 2, 5]);
  });

  it('reads each record it has not seen once', async () => {
    await putRaw([snapshot(1), snapshot(2)]);
    const { getAll, get } = reads();
    let revision = 2;
    for (let index = 0; index < 3; index += 1) revision = (await store.save(defaults, revision, false)).revision;
    expect(getAll).not.toHaveBeenCalled();
    expect(get.mock.calls.map(([key]) => key)).toEqual([1, 2]);
    expect((await store.history()).map((record) => record.revision)).toEqual([5, 1]);
  });

  it("reads another window's revision with its chunk and articles once, sharing them on", async () => {
    const other = new ProjectStore(factory);
    await other.save(defaults, 0, false);
    const { getAll, get } = reads();
    let revision = 1;
    for (let index = 0; index < 2; index += 1) revision = (await store.save(defaults, revision, true)).revision;
    expect(getAll).not.toHaveBeenCalled();
    expect(get.mock.calls.map(([key]) => String(key).split(':')[0])).toEqual(['1', 'chunk', 'article']);
    // The second save of the same article objects shares the first one's chunk.
    const [, second, third] = (await store.records()) as Array<{ chunks: string[] }>;
    expect(third!.chunks).toEqual(second!.chunks);
  });
});

describe('scrubSecrets', () => {
  it('blanks the keys in every stored record that has settings', async () => {
    const leaked = { ...defaults, settings: { ...defaults.settings, geminiApiKey: canary, geminiApiKeys: [canary] } };
    await putRaw([snapshot(1, { data: leaked }), snapshot(2, { data: 'not a library' })]);
    await store.scrubSecrets();
    const records = await store.records();
    expect(JSON.stringify(records)).not.toContain(canary);
    expect(records[1]).toMatchObject({ data: 'not a library' });
  });

  it('rewrites only the snapshots that hold a key', async () => {
    await store.save(defaults, 0, false);
    // As stored: the manifest without the articles the store's readers add.
    const { data: _articles, ...clean } = ((await store.records()) as Array<Record<string, unknown>>)[0]!;
    await putRaw([{ ...clean, revision: 2, settings: { ...defaults.settings, geminiApiKeys: [canary] } }]);
    const update = vi.spyOn(IDBCursor.prototype, 'update');
    await store.scrubSecrets();
    expect(update.mock.calls.map(([record]) => (record as { revision: number }).revision)).toEqual([2]);
    expect(JSON.stringify(await store.records())).not.toContain(canary);
    expect((await store.history()).map((record) => record.revision)).toEqual([2, 1]);
  });
});
