// The snapshot store over shared article records, checked against what it must
// equal: a plain list of complete snapshots thinned by the same rule.
import { IDBFactory, IDBObjectStore } from 'fake-indexeddb';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { defaultSettings } from '../../src/model/defaults';
import { onboardingSample } from '../../src/model/onboardingSample';
import type { Article, ProjectData } from '../../src/model/types';
import type { ProjectSnapshot } from '../../src/persistence/isValidSnapshot';
import { ProjectStore } from '../../src/persistence/projectStore';
import { vietnamese } from '../messageFixtures';
import { earlierSnapshot, openedByEarlierVersion, putRecords, storedRecords, type EarlierSnapshot } from './earlierSnapshots';

const otherWindowMessage = vietnamese('page.otherWindow');
const newerSchemaMessage = vietnamese('page.newerSchema');
const minute = 60_000;
const noStorage = { getItem: () => null };
const noMigration = async () => {};

let factory: IDBFactory;
let clock: number;

beforeEach(() => {
  factory = new IDBFactory();
  clock = 1_700_000_000_000;
  vi.spyOn(Date, 'now').mockImplementation(() => clock);
});

afterEach(() => vi.restoreAllMocks());

const article = (id: string, content = `Nội dung ${id}`): Article => ({ ...onboardingSample, id, title: `Bài ${id}`, content });
const library = (count: number): ProjectData => ({
  articles: Array.from({ length: count }, (_, index) => article(`a${index}`)),
  settings: { ...defaultSettings },
});
const defaults = library(3);

const isArticleRecord = (record: Record<string, unknown>) => typeof record.revision === 'string';

// Every article record is referred to by a stored revision, and every reference has its record.
async function expectExactlyReferencedRecords(database: IDBDatabase) {
  const records = await storedRecords(database);
  const referenced = new Set(records.flatMap((record) => (Array.isArray(record.articles) ? (record.articles as string[]) : [])));
  expect(new Set(records.filter(isArticleRecord).map((record) => record.revision))).toEqual(referenced);
}

// A small seeded generator, so that a failing sequence can be replayed.
function seeded(seed: number): () => number {
  let state = seed >>> 0;
  return () => {
    state = (state + 0x6d2b79f5) >>> 0;
    let mixed = Math.imul(state ^ (state >>> 15), 1 | state);
    mixed = (mixed + Math.imul(mixed ^ (mixed >>> 7), 61 | mixed)) ^ mixed;
    return ((mixed ^ (mixed >>> 14)) >>> 0) / 4_294_967_296;
  };
}

// The rule the store keeps: of the snapshots there before a write, the first of
// each minute and every checkpoint, of which the 20 newest, and every damaged one.
function thinned(previous: readonly ProjectSnapshot[]): ProjectSnapshot[] {
  const candidates = new Set<number>();
  const minutes = new Set<number>();
  for (const snapshot of [...previous].sort((left, right) => left.revision - right.revision)) {
    const savedMinute = Math.floor(snapshot.savedAt / minute);
    if (!minutes.has(savedMinute)) candidates.add(snapshot.revision);
    minutes.add(savedMinute);
    if (snapshot.checkpoint) candidates.add(snapshot.revision);
  }
  const kept = new Set([...candidates].sort((left, right) => right - left).slice(0, 20));
  return previous.filter((snapshot) => kept.has(snapshot.revision));
}

describe('save and load over random edit sequences', () => {
  const seeds = Array.from({ length: 24 }, (_, index) => 1 + index * 7919);

  it.each(seeds)('equal a plain list of complete snapshots (seed %i)', async (seed) => {
    const random = seeded(seed);
    const pick = <T>(items: readonly T[]): T => items[Math.floor(random() * items.length)]!;
    let created = 0;
    let store = new ProjectStore(factory);
    const first = await store.load(defaults, noStorage, noMigration);
    let { data, revision } = first;
    let model: ProjectSnapshot[] = [{ schemaVersion: 1, revision, savedAt: clock, checkpoint: false, data }];
    // Every article object ever saved: putting an old one back must not lean on a record thinning freed.
    const older: Article[] = [...data.articles];

    const edits: Array<(articles: Article[]) => Article[]> = [
      (articles) => {
        const added = article(`n${(created += 1)}`, `Bài mới ${seed}`);
        const at = Math.floor(random() * (articles.length + 1));
        return [...articles.slice(0, at), added, ...articles.slice(at)];
      },
      (articles) => {
        if (articles.length === 0) return articles;
        const changed = pick(articles);
        return articles.map((item) => (item === changed ? { ...item, content: `${item.content} chữ`, updatedAt: clock } : item));
      },
      (articles) => articles.filter((item) => item !== pick(articles)),
      (articles) => {
        const moved = pick(articles);
        const rest = articles.filter((item) => item !== moved);
        const at = Math.floor(random() * (rest.length + 1));
        return moved ? [...rest.slice(0, at), moved, ...rest.slice(at)] : articles;
      },
      (articles) => {
        const earlier = pick(older);
        return articles.some((item) => item.id === earlier.id)
          ? articles.map((item) => (item.id === earlier.id ? earlier : item))
          : [earlier, ...articles];
      },
      (articles) => articles,
    ];

    for (let step = 0; step < 60; step += 1) {
      clock += Math.floor(random() * 45_000);
      const roll = random();
      if (roll < 0.1) {
        const settings = { ...data.settings, language: data.settings.language === 'vi' ? ('en' as const) : ('vi' as const) };
        data = { ...data, settings };
      } else if (roll < 0.2) {
        const restored = pick(await store.history());
        data = { ...data, articles: restored.data.articles };
      } else {
        data = { ...data, articles: pick(edits)(data.articles) };
      }
      older.push(...data.articles);
      const checkpoint = random() < 0.15;
      const written = await store.save(data, revision, checkpoint);
      expect(written.revision).toBe(revision + 1);
      revision = written.revision;
      model = [...thinned(model), { schemaVersion: 1, revision, savedAt: clock, checkpoint, data }];

      if (random() < 0.1) {
        // Another start of the program on the same database.
        store = new ProjectStore(factory);
        const reopened = await store.load(defaults, noStorage, noMigration);
        expect(reopened).toEqual({ data, revision, recovered: false });
        data = reopened.data;
      }
      expect(await store.history()).toEqual([...model].reverse());
      await expectExactlyReferencedRecords(await store.open());
    }
  });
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
  async function threeRevisions() {
    const store = new ProjectStore(factory);
    const loaded = await store.load(defaults, noStorage, noMigration);
    const edited = (content: string) => ({ ...loaded.data, articles: [article('a0', content), ...loaded.data.articles.slice(1)] });
    clock += minute;
    await store.save(edited('Bản hai'), 1, false);
    clock += minute;
    await store.save(edited('Bản ba'), 2, false);
    const database = await store.open();
    const manifests = (await storedRecords(database)).filter((record) => !isArticleRecord(record));
    const newest = (manifests[2]!.articles as string[])[0]!;
    expect(manifests[1]!.articles).not.toContain(newest);
    return { database, newest, previous: edited('Bản hai') };
  }

  // The damage, and how many articles the recovery file still has of that snapshot.
  it.each<[string, (database: IDBDatabase, key: string) => Promise<void>, number]>([
    ['damaged', (database, key) => putRecords(database, [{ schemaVersion: 2, revision: key, article: { title: 5 } }]), 3],
    ['missing', (database, key) => putRecords(database, [], [key]), 2],
  ])('%s: start-up opens the previous snapshot and says so; the record is never deleted', async (_label, damage, recovered) => {
    const { database, newest, previous } = await threeRevisions();
    await damage(database, newest);
    const before = (await storedRecords(database)).find((record) => record.revision === newest);

    const store = new ProjectStore(factory);
    const loaded = await store.load(defaults, noStorage, noMigration);
    expect(loaded).toEqual({ data: previous, revision: 3, recovered: true });
    let revision = loaded.revision;
    for (let index = 0; index < 25; index += 1) revision = (await store.save(loaded.data, revision, true)).revision;
    const records = await storedRecords(database);
    expect(records.find((record) => record.revision === 3)).toBeDefined();
    expect(records.find((record) => record.revision === newest)).toEqual(before);
    expect((await store.history()).map((snapshot) => snapshot.revision)).not.toContain(3);
    // The recovery file still has what the damaged snapshot holds.
    const recovery = (await store.recoveryData()) as Array<{ revision: number; data: { articles: unknown[] } }>;
    expect(recovery.find((record) => record.revision === 3)?.data.articles).toHaveLength(recovered);
  });
});

describe('two windows', () => {
  it('get one winner per revision, and the loser leaves no record behind', async () => {
    for (let round = 0; round < 5; round += 1) {
      const windows = [new ProjectStore(factory), new ProjectStore(factory)];
      const [loaded] = await Promise.all(windows.map((window) => window.load(defaults, noStorage, noMigration)));
      const { data, revision } = loaded!;
      const results = await Promise.allSettled(
        windows.map((window, index) =>
          window.save({ ...data, articles: [article(`w${index}-${round}`), ...data.articles] }, revision, false),
        ),
      );
      const won = results.flatMap((result, index) => (result.status === 'fulfilled' ? [index] : []));
      expect(won).toHaveLength(1);
      const lost = results.find((result) => result.status === 'rejected');
      expect((lost as PromiseRejectedResult).reason).toMatchObject({ message: otherWindowMessage });
      const newest = (await new ProjectStore(factory).history())[0]!;
      expect(newest.revision).toBe(revision + 1);
      expect(newest.data.articles[0]?.id).toBe(`w${won[0]}-${round}`);
      await expectExactlyReferencedRecords(await windows[0]!.open());
    }
  });
});

describe('the first start after the earlier version', () => {
  // Written as the earlier version did: a complete library per revision, one damaged on top.
  function earlierRecords(): { valid: EarlierSnapshot[]; damaged: Record<string, unknown> } {
    let data = library(4);
    const valid: EarlierSnapshot[] = [];
    for (let revision = 1; revision <= 6; revision += 1) {
      data = {
        ...data,
        articles: data.articles.map((item, index) => (index === revision % 4 ? { ...item, content: `Bản ${revision}` } : item)),
      };
      valid.push(earlierSnapshot(revision, clock + revision * minute, revision === 4, data));
    }
    return { valid, damaged: { schemaVersion: 1, revision: 7, savedAt: clock, checkpoint: false, data: { articles: 'hỏng' } } };
  }

  async function writeEarlier(records: readonly unknown[]) {
    const database = await new ProjectStore(factory).open();
    await putRecords(database, records);
    return database;
  }

  it('converts every snapshot, each readable with the same content, sharing what did not change', async () => {
    const { valid, damaged } = earlierRecords();
    const database = await writeEarlier([...valid, damaged]);
    const store = new ProjectStore(factory);
    expect(await store.load(defaults, noStorage, noMigration)).toEqual({ data: valid.at(-1)!.data, revision: 7, recovered: true });
    expect(await store.history()).toEqual([...valid].reverse());
    const records = await storedRecords(database);
    // Four articles, then one new version of one of them per revision.
    expect(records.filter(isArticleRecord)).toHaveLength(4 + 5);
    expect(records.filter((record) => record.schemaVersion === 1)).toEqual([damaged]);
    await expectExactlyReferencedRecords(database);
    // Going on from there thins as before.
    let revision = 7;
    for (let index = 0; index < 3; index += 1) revision = (await store.save(valid.at(-1)!.data, revision, false)).revision;
    expect((await store.history()).map((snapshot) => snapshot.revision)).toEqual([10, 8, 6, 5, 4, 3, 2, 1]);
  });

  it('leaves the earlier records as they were when the conversion fails, and opens them', async () => {
    const { valid } = earlierRecords();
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
    const { valid } = earlierRecords();
    const database = await writeEarlier(valid);
    const [one, two] = await Promise.all([0, 1].map(() => new ProjectStore(factory).load(defaults, noStorage, noMigration)));
    expect(one).toEqual(two);
    expect((await storedRecords(database)).filter(isArticleRecord)).toHaveLength(4 + 5);
  });

  it.each<[string, number]>([
    ['a library', 3],
    ['an empty library', 0],
  ])('is refused by the earlier version as a newer one, for %s', async (_label, count) => {
    const store = new ProjectStore(factory);
    const { revision } = await store.load(library(count), noStorage, noMigration);
    await store.save(library(count), revision, true);
    const records = await storedRecords(await store.open());
    expect(() => openedByEarlierVersion(records)).toThrow(newerSchemaMessage);
    expect(() => openedByEarlierVersion([...records].reverse())).toThrow(newerSchemaMessage);
  });
});
