// The snapshot store over shared article records, checked against what it must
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
  library,
  refusedByEarlierVersion,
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

  it.each<[string, (data: ProjectData, history: ProjectSnapshot[]) => ProjectData, number]>([
    [
      'one article edited',
      (data) => ({ ...data, articles: data.articles.map((item, index) => (index === 7 ? { ...item, title: 'Sửa' } : item)) }),
      1,
    ],
    ['one article added', (data) => ({ ...data, articles: [article('mới'), ...data.articles] }), 1],
    ['an article deleted', (data) => ({ ...data, articles: data.articles.slice(1) }), 0],
    ['the articles reordered', (data) => ({ ...data, articles: [...data.articles].reverse() }), 0],
    ['the settings changed', (data) => ({ ...data, settings: { ...data.settings, language: 'en' } }), 0],
    ['an earlier version restored', (data, history) => ({ ...data, articles: history.at(-1)!.data.articles }), 0],
  ])('%s: the changed articles and one manifest', async (_label, change, changedArticles) => {
    const store = new ProjectStore(factory);
    let { data, revision } = await store.load(library(30), noStorage, noMigration);
    data = { ...data, articles: data.articles.map((item, index) => (index === 3 ? { ...item, content: 'Bản hai' } : item)) };
    revision = (await store.save(data, revision, false)).revision;
    const next = change(data, await store.history());
    const put = puts();
    await store.save(next, revision, false);
    const written = put.mock.calls.map(([record]) => record as Record<string, unknown>);
    expect(written.filter(isArticleRecord)).toHaveLength(changedArticles);
    expect(written.filter((record) => !isArticleRecord(record))).toHaveLength(1);
    expect((await store.history())[0]?.data).toEqual(next);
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

  it.each([3, 0])('is refused by the earlier version as a newer one (%i articles)', (count) =>
    refusedByEarlierVersion(scenario(), count),
  );
});
