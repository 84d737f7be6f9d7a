// The snapshot store over shared chunk and article records, checked against what it must
// equal: a plain list of complete snapshots thinned by the same rule. The
// scenarios run on the real IndexedDB too (the end-to-end and desktop tests).
import { IDBFactory, IDBObjectStore } from 'fake-indexeddb';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { ProjectData } from '../../src/model/types';
import type { ProjectSnapshot } from '../../src/persistence/isValidSnapshot';
import { ProjectStore } from '../../src/persistence/projectStore';
import { vietnamese } from '../messageFixtures';
import { putRecords, storedRecords } from './earlierSnapshots';
import {
  article,
  damagedArticleRecord,
  damages,
  earlierRecords,
  editSequence,
  firstStartAfterEarlierVersion,
  isArticleRecord,
  isChunkRecord,
  library,
  refusedByEarlierVersion,
  seeded,
  twoWindows,
  type Clock,
} from './storeScenarios';

const noStorage = { getItem: () => null };
const noMigration = async () => {};
const defaults = library(3);

let factory: IDBFactory;
let clock: Clock;

beforeEach(() => {
  factory = new IDBFactory();
  clock = { now: 1_700_000_000_000 };
  vi.spyOn(Date, 'now').mockImplementation(() => clock.now);
});

afterEach(() => vi.restoreAllMocks());

const scenario = () => ({
  factory,
  clock,
  check: { equal: (actual: unknown, expected: unknown, what: string) => expect(actual, what).toEqual(expected) },
});

describe('save and load over random edit sequences', () => {
  it.each(Array.from({ length: 24 }, (_, index) => 1 + index * 7919))('equal a plain list of complete snapshots (seed %i)', (seed) =>
    editSequence(scenario(), seed, 60),
  );
});

describe('what a save writes', () => {
  const puts = () => vi.spyOn(IDBObjectStore.prototype, 'put');

  // A library of 100 articles is four chunks: 32, 32, 32 and 4 articles.
  it.each<[string, (data: ProjectData, history: ProjectSnapshot[]) => ProjectData, number, number]>([
    [
      'one article edited',
      (data) => ({ ...data, articles: data.articles.map((item, index) => (index === 40 ? { ...item, title: 'Sửa' } : item)) }),
      1,
      1,
    ],
    ['one article added', (data) => ({ ...data, articles: [article('mới'), ...data.articles] }), 1, 1],
    ['an article deleted', (data) => ({ ...data, articles: data.articles.slice(1) }), 0, 1],
    ['the articles reordered', (data) => ({ ...data, articles: [...data.articles].reverse() }), 0, 4],
    ['the settings changed', (data) => ({ ...data, settings: { ...data.settings, language: 'en' } }), 0, 0],
    ['an earlier version restored', (data, history) => ({ ...data, articles: history.at(-1)!.data.articles }), 0, 1],
  ])('%s: the changed articles, the chunks listing them and one manifest', async (_label, change, changedArticles, changedChunks) => {
    const store = new ProjectStore(factory);
    let { data, revision } = await store.load(library(100), noStorage, noMigration);
    data = { ...data, articles: data.articles.map((item, index) => (index === 3 ? { ...item, content: 'Bản hai' } : item)) };
    revision = (await store.save(data, revision, false)).revision;
    const next = change(data, await store.history());
    const put = puts();
    await store.save(next, revision, false);
    const written = put.mock.calls.map(([record]) => record as Record<string, unknown>);
    expect(written.filter(isArticleRecord)).toHaveLength(changedArticles);
    expect(written.filter(isChunkRecord)).toHaveLength(changedChunks);
    expect(written.filter((record) => typeof record.revision === 'number')).toHaveLength(1);
    expect((await store.history())[0]?.data).toEqual(next);
  });

  it('keeps chunks about full as articles come and go', async () => {
    const store = new ProjectStore(factory);
    let { data, revision } = await store.load(library(100), noStorage, noMigration);
    const random = seeded(5);
    for (let step = 0; step < 80; step += 1) {
      const at = Math.floor(random() * data.articles.length);
      const articles =
        random() < 0.5
          ? [...data.articles.slice(0, at), ...data.articles.slice(at + 1)]
          : [...data.articles.slice(0, at), article(`n${step}`), ...data.articles.slice(at)];
      data = { ...data, articles };
      revision = (await store.save(data, revision, false)).revision;
      const records = await storedRecords(await store.open());
      const manifest = records.find((record) => record.revision === revision)!;
      const lengths = (manifest.chunks as string[]).map(
        (key) => (records.find((record) => record.revision === key)!.articles as string[]).length,
      );
      // Two neighbours never fit in one chunk: the manifest lists at most 2n / 32 + 1 chunks.
      const mergeable = lengths.slice(1).filter((length, index) => length + lengths[index]! <= 32);
      expect(mergeable, `step ${step}: ${lengths.join(' ')}`).toEqual([]);
      expect(lengths.every((length) => length <= 32)).toBe(true);
    }
  });

  it('checks a changed article, and refuses it without writing', async () => {
    const store = new ProjectStore(factory);
    const { data, revision } = await store.load(library(5), noStorage, noMigration);
    const broken = {
      ...data,
      articles: [{ ...data.articles[0]!, lsiKeywords: 'một' as unknown as string[] }, ...data.articles.slice(1)],
    };
    await expect(store.save(broken, revision, false)).rejects.toThrow(vietnamese('page.articleInvalid'));
    const duplicate = { ...data, articles: [...data.articles, data.articles[0]!] };
    await expect(store.save(duplicate, revision, false)).rejects.toThrow(vietnamese('page.articleInvalid'));
    expect((await store.history()).map((snapshot) => snapshot.revision)).toEqual([1]);
  });
});

describe('a damaged article record', () => {
  it.each(damages)('%s: start-up opens the previous snapshot and says so; the record is never deleted', (_label, damage, recovered) =>
    damagedArticleRecord(scenario(), damage, recovered),
  );
});

describe('two windows', () => {
  it('get one winner per revision, and the loser leaves no record behind', () => twoWindows(scenario()));
});

describe('the first start after the earlier version', () => {
  async function writeEarlier(records: readonly unknown[]) {
    const database = await new ProjectStore(factory).open();
    await putRecords(database, records);
    return database;
  }

  it('converts every snapshot, each readable with the same content, sharing what did not change', () =>
    firstStartAfterEarlierVersion(scenario()));

  it('leaves the earlier records as they were when the conversion fails, and opens them', async () => {
    const { valid } = earlierRecords(clock);
    const database = await writeEarlier(valid);
    const put = vi.spyOn(IDBObjectStore.prototype, 'put').mockImplementationOnce(() => {
      throw new DOMException('Quota exceeded', 'QuotaExceededError');
    });
    const store = new ProjectStore(factory);
    expect(await store.load(defaults, noStorage, noMigration)).toEqual({ data: valid.at(-1)!.data, revision: 6, recovered: false });
    expect(await storedRecords(database)).toEqual(valid);
    expect(await store.history()).toEqual([...valid].reverse());
    put.mockRestore();
    // The next start converts them.
    await new ProjectStore(factory).load(defaults, noStorage, noMigration);
    expect((await storedRecords(database)).filter((record) => record.schemaVersion === 1)).toEqual([]);
  });

  it('converts once when two windows start together', async () => {
    const { valid } = earlierRecords(clock);
    const database = await writeEarlier(valid);
    const [one, two] = await Promise.all([0, 1].map(() => new ProjectStore(factory).load(defaults, noStorage, noMigration)));
    expect(one).toEqual(two);
    expect((await storedRecords(database)).filter(isArticleRecord)).toHaveLength(4 + 5);
  });

  it('converts manifests that listed their article keys, keeping their article records', async () => {
    const { articles, settings } = library(40);
    const keys = articles.map((item, index) => `article:${item.id}:${index}`);
    const edited = { ...articles[0]!, content: 'Bản hai' };
    const manifest = (revision: number, list: string[]) => ({
      schemaVersion: 2,
      revision,
      savedAt: clock.now,
      checkpoint: false,
      settings,
      articles: list,
    });
    const database = await writeEarlier([
      ...articles.map((item, index) => ({ schemaVersion: 2, revision: keys[index], article: item })),
      { schemaVersion: 2, revision: 'article:a0:sửa', article: edited },
      manifest(1, keys),
      manifest(2, ['article:a0:sửa', ...keys.slice(1)]),
    ]);
    const store = new ProjectStore(factory);
    const second = { articles: [edited, ...articles.slice(1)], settings };
    expect(await store.load(defaults, noStorage, noMigration)).toEqual({ data: second, revision: 2, recovered: false });
    expect((await store.history()).map((snapshot) => snapshot.data)).toEqual([second, { articles, settings }]);
    const records = await storedRecords(database);
    expect(records.filter((record) => typeof record.revision === 'number').map((record) => record.schemaVersion)).toEqual([3, 3]);
    expect(records.filter(isArticleRecord)).toHaveLength(41);
    // 32 and 8 articles; the second chunk is shared.
    expect(records.filter(isChunkRecord)).toHaveLength(3);
  });

  it.each([3, 0])('is refused by the earlier version as a newer one (%i articles)', (count) =>
    refusedByEarlierVersion(scenario(), count),
  );
});
