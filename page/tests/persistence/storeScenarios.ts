// Scenarios of the snapshot store that hold on any IndexedDB: run by the unit
// tests on the in-memory one, and in Chromium and the desktop program's web
// view on the real one. Each compares through `check`, and moves the clock the
// store reads (Date.now) through `clock`.
import { formatMessage } from '../../src/i18n/messages';
import { defaultSettings } from '../../src/model/defaults';
import { onboardingSample } from '../../src/model/onboardingSample';
import type { Article, ProjectData } from '../../src/model/types';
import type { ProjectSnapshot } from '../../src/persistence/isValidSnapshot';
import { ProjectStore } from '../../src/persistence/projectStore';
import { earlierSnapshot, openedByEarlierVersion, putRecords, storedRecords, type EarlierSnapshot } from './earlierSnapshots';

export interface Check {
  equal(actual: unknown, expected: unknown, what: string): void;
}

export interface Clock {
  now: number;
}

export interface Scenario {
  factory: IDBFactory;
  clock: Clock;
  check: Check;
}

const minute = 60_000;
const noStorage = { getItem: () => null };
const noMigration = async () => {};

export const article = (id: string, content = `Nội dung ${id}`): Article => ({ ...onboardingSample, id, title: `Bài ${id}`, content });
export const library = (count: number): ProjectData => ({
  articles: Array.from({ length: count }, (_, index) => article(`a${index}`)),
  settings: { ...defaultSettings },
});
const defaults = library(3);

export const isArticleRecord = (record: Record<string, unknown>) => String(record.revision).startsWith('article:');
export const isChunkRecord = (record: Record<string, unknown>) => String(record.revision).startsWith('chunk:');

// The article keys a stored manifest stands for, through its chunks.
export function manifestArticles(records: ReadonlyArray<Record<string, unknown>>, manifest: Record<string, unknown>): string[] {
  const chunks = new Map(records.filter(isChunkRecord).map((record) => [record.revision, record.articles as string[]]));
  return (manifest.chunks as string[]).flatMap((key) => chunks.get(key) ?? []);
}

// Every chunk and article record is referred to by a stored revision (an article
// through a chunk), and every reference has its record.
async function checkExactlyReferenced({ check }: Scenario, database: IDBDatabase, what: string) {
  const records = await storedRecords(database);
  const chunks = records.flatMap((record) => (typeof record.revision === 'number' ? ((record.chunks as string[]) ?? []) : []));
  const articles = records
    .filter((record) => chunks.includes(record.revision as string))
    .flatMap((record) => record.articles as string[]);
  const stored = records.filter((record) => typeof record.revision === 'string').map((record) => record.revision as string);
  check.equal([...new Set(stored)].sort(), [...new Set([...chunks, ...articles])].sort(), `${what}: the records are those referred to`);
}

const messageOf = (error: unknown) => (error instanceof Error ? error.message : String(error));

// A small seeded generator, so that a failing sequence can be replayed.
export function seeded(seed: number): () => number {
  let state = seed >>> 0;
  return () => {
    state = (state + 0x6d2b79f5) >>> 0;
    let mixed = Math.imul(state ^ (state >>> 15), 1 | state);
    mixed = (mixed + Math.imul(mixed ^ (mixed >>> 7), 61 | mixed)) ^ mixed;
    return ((mixed ^ (mixed >>> 14)) >>> 0) / 4_294_967_296;
  };
}

// The rule the store keeps: of the snapshots there before a write, the first of
// each minute and every checkpoint, of which the 20 newest.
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

// Random edits (add, edit, delete, reorder articles, add or delete a run of them,
// put an old version back, undo to an earlier library, restore a saved version, change a setting), each
// saved, some as checkpoints, over minutes, with restarts, on libraries of a
// few chunks: load and history equal a plain list of complete snapshots thinned
// by the same rule, and no chunk or article record is kept or lost beside it.
export async function editSequence(scenario: Scenario, seed: number, steps: number): Promise<void> {
  const { factory, clock, check } = scenario;
  const random = seeded(seed);
  const pick = <T>(items: readonly T[]): T => items[Math.floor(random() * items.length)]!;
  let created = 0;
  // Chunks of 4 keys, so that libraries of a few articles have many.
  let store = new ProjectStore(factory, 4);
  let { data, revision } = await store.load(library(Math.floor(random() * 16)), noStorage, noMigration);
  let model: ProjectSnapshot[] = [{ schemaVersion: 1, revision, savedAt: clock.now, checkpoint: false, data }];
  // Every article object ever saved: putting an old one back must not lean on a record thinning freed.
  const older: Article[] = [...data.articles];
  // Every library saved, as an undo brings one back: its chunks may have been freed meanwhile.
  const states: Article[][] = [data.articles];

  const edits: Array<(articles: Article[]) => Article[]> = [
    (articles) => {
      const at = Math.floor(random() * (articles.length + 1));
      return [...articles.slice(0, at), article(`n${(created += 1)}`, `Bài mới ${seed}`), ...articles.slice(at)];
    },
    (articles) => {
      const changed = pick(articles);
      return articles.map((item) => (item === changed ? { ...item, content: `${item.content} chữ`, updatedAt: clock.now } : item));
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
    (articles) => {
      const at = Math.floor(random() * (articles.length + 1));
      const run = Array.from({ length: 1 + Math.floor(random() * 6) }, () => article(`n${(created += 1)}`));
      return [...articles.slice(0, at), ...run, ...articles.slice(at)];
    },
    (articles) => {
      const at = Math.floor(random() * articles.length);
      return [...articles.slice(0, at), ...articles.slice(at + 1 + Math.floor(random() * 6))];
    },
    () => pick(states),
    (articles) => articles,
  ];

  for (let step = 0; step < steps; step += 1) {
    const what = `seed ${seed}, step ${step}`;
    clock.now += Math.floor(random() * 45_000);
    const roll = random();
    if (roll < 0.1) {
      data = { ...data, settings: { ...data.settings, language: data.settings.language === 'vi' ? 'en' : 'vi' } };
    } else if (roll < 0.2) {
      data = { ...data, articles: pick(await store.history()).data.articles };
    } else {
      data = { ...data, articles: pick(edits)(data.articles) };
    }
    older.push(...data.articles);
    states.push(data.articles);
    const checkpoint = random() < 0.15;
    const written = await store.save(data, revision, checkpoint);
    check.equal(written.revision, revision + 1, `${what}: the revision written`);
    revision = written.revision;
    model = [...thinned(model), { schemaVersion: 1, revision, savedAt: clock.now, checkpoint, data }];

    if (random() < 0.1) {
      // Another start of the program on the same database.
      store = new ProjectStore(factory, 4);
      const reopened = await store.load(defaults, noStorage, noMigration);
      check.equal(reopened, { data, revision, recovered: false }, `${what}: what a start opens`);
      data = reopened.data;
    }
    check.equal(await store.history(), [...model].reverse(), `${what}: the history`);
    await checkExactlyReferenced(scenario, await store.open(), what);
  }
}

// Three revisions, each with a new version of the first article; the newest
// version's article record, or the chunk listing it, is then damaged (or
// removed) by `damage`.
export async function damagedArticleRecord(
  scenario: Scenario,
  { target, apply: damage }: Damage,
  recoveredArticles: number,
): Promise<void> {
  const { factory, clock, check } = scenario;
  const writer = new ProjectStore(factory);
  const loaded = await writer.load(defaults, noStorage, noMigration);
  const edited = (content: string) => ({ ...loaded.data, articles: [article('a0', content), ...loaded.data.articles.slice(1)] });
  clock.now += minute;
  await writer.save(edited('Bản hai'), 1, false);
  clock.now += minute;
  await writer.save(edited('Bản ba'), 2, false);
  const database = await writer.open();
  const records = await storedRecords(database);
  const manifest = records.find((record) => record.revision === 3)!;
  // Only revision 3 refers to its first chunk and that chunk's first article.
  const newest = target === 'chunk' ? (manifest.chunks as string[])[0]! : manifestArticles(records, manifest)[0]!;
  await damage(database, newest);
  const before = (await storedRecords(database)).find((record) => record.revision === newest);

  const store = new ProjectStore(factory);
  const opened = await store.load(defaults, noStorage, noMigration);
  check.equal(opened, { data: edited('Bản hai'), revision: 3, recovered: true }, 'the previous snapshot opens, marked recovered');
  let revision = opened.revision;
  for (let index = 0; index < 25; index += 1) revision = (await store.save(opened.data, revision, true)).revision;
  const after = await storedRecords(database);
  check.equal(
    after.some((record) => record.revision === 3),
    true,
    'the damaged snapshot stays',
  );
  check.equal(
    after.find((record) => record.revision === newest),
    before,
    'the damaged record stays as it was',
  );
  check.equal(
    (await store.history()).some((snapshot) => snapshot.revision === 3),
    false,
    'the history leaves the damaged snapshot out',
  );
  const recovery = (await store.recoveryData()) as Array<{ revision: number; data: { articles: unknown[] } }>;
  check.equal(
    recovery.find((record) => record.revision === 3)?.data.articles.length,
    recoveredArticles,
    'the recovery file keeps its articles',
  );
}

// What is damaged and how, and how many articles the recovery file then keeps of revision 3.
export interface Damage {
  target: 'article' | 'chunk';
  apply: (database: IDBDatabase, key: string) => Promise<void>;
}

export const damages: Array<[string, Damage, number]> = [
  [
    'a damaged article record',
    { target: 'article', apply: (database, key) => putRecords(database, [{ schemaVersion: 2, revision: key, article: { title: 5 } }]) },
    3,
  ],
  ['a missing article record', { target: 'article', apply: (database, key) => putRecords(database, [], [key]) }, 2],
  [
    'a damaged chunk record',
    { target: 'chunk', apply: (database, key) => putRecords(database, [{ schemaVersion: 3, revision: key, articles: 'hỏng' }]) },
    0,
  ],
  ['a missing chunk record', { target: 'chunk', apply: (database, key) => putRecords(database, [], [key]) }, 0],
];

// Two windows save at once from the same revision, five times over.
export async function twoWindows(scenario: Scenario): Promise<void> {
  const { factory, check } = scenario;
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
    check.equal(won.length, 1, `round ${round}: one winner`);
    const lost = results.find((result): result is PromiseRejectedResult => result.status === 'rejected');
    check.equal(messageOf(lost?.reason), formatMessage({ code: 'page.otherWindow' }, 'vi'), `round ${round}: the loser is told`);
    const newest = (await new ProjectStore(factory).history())[0]!;
    check.equal(
      [newest.revision, newest.data.articles[0]?.id],
      [revision + 1, `w${won[0]}-${round}`],
      `round ${round}: the winner's snapshot`,
    );
    await checkExactlyReferenced(scenario, await windows[0]!.open(), `round ${round}`);
  }
}

// Written as the earlier version did: a complete library per revision, a
// checkpoint among them, and a damaged record on top.
export function earlierRecords(clock: Clock): { valid: EarlierSnapshot[]; damaged: Record<string, unknown> } {
  let data = library(4);
  const valid: EarlierSnapshot[] = [];
  for (let revision = 1; revision <= 6; revision += 1) {
    data = {
      ...data,
      articles: data.articles.map((item, index) => (index === revision % 4 ? { ...item, content: `Bản ${revision}` } : item)),
    };
    valid.push(earlierSnapshot(revision, clock.now + revision * minute, revision === 4, data));
  }
  return { valid, damaged: { schemaVersion: 1, revision: 7, savedAt: clock.now, checkpoint: false, data: { articles: 'hỏng' } } };
}

// The first start after the earlier version converts every snapshot, each
// readable with the same content, sharing what did not change.
export async function firstStartAfterEarlierVersion(scenario: Scenario): Promise<void> {
  const { factory, clock, check } = scenario;
  const { valid, damaged } = earlierRecords(clock);
  const database = await new ProjectStore(factory).open();
  await putRecords(database, [...valid, damaged]);
  const store = new ProjectStore(factory);
  check.equal(
    await store.load(defaults, noStorage, noMigration),
    { data: valid.at(-1)!.data, revision: 7, recovered: true },
    'what opens',
  );
  check.equal(await store.history(), [...valid].reverse(), 'every snapshot, with the same content');
  const records = await storedRecords(database);
  // Four articles, then one new version of one of them per revision.
  check.equal(records.filter(isArticleRecord).length, 4 + 5, 'one record per version of an article');
  // Each revision's one chunk lists a different version of an article.
  check.equal(records.filter(isChunkRecord).length, 6, 'one chunk per revision');
  check.equal(
    records.filter((record) => record.schemaVersion === 1),
    [damaged],
    'only the damaged record keeps the earlier form',
  );
  await checkExactlyReferenced(scenario, database, 'after the conversion');
  // Going on from there thins as before.
  let revision = 7;
  for (let index = 0; index < 3; index += 1) revision = (await store.save(valid.at(-1)!.data, revision, false)).revision;
  check.equal(
    (await store.history()).map((snapshot) => snapshot.revision),
    [10, 8, 6, 5, 4, 3, 2, 1],
    'thinning after the conversion',
  );
}

// What this version wrote, with `count` articles, the earlier version refuses as
// a newer version's, whatever order it finds the records in.
export async function refusedByEarlierVersion({ factory, check }: Scenario, count: number): Promise<void> {
  const store = new ProjectStore(factory);
  const { revision } = await store.load(library(count), noStorage, noMigration);
  await store.save(library(count), revision, true);
  const records = await storedRecords(await store.open());
  for (const order of [records, [...records].reverse()]) {
    let refusal = '';
    try {
      openedByEarlierVersion(order);
    } catch (error) {
      refusal = messageOf(error);
    }
    check.equal(
      refusal,
      formatMessage({ code: 'page.newerSchema' }, 'vi'),
      `${count} articles: the earlier version refuses it as newer`,
    );
  }
}
