// The library's snapshot store: every change is a new numbered snapshot, kept
// as a manifest over shared chunk and article records (storedSnapshots.ts), and
// read back as a complete one; older snapshots are thinned to a short history
// inside the same write, and with them the records no kept snapshot refers to.
import { MessageError } from '../i18n/messages';
import { blankGeminiKeys } from '../settings/blankGeminiKeys';
import { defaultSettings } from '../model/defaults';
import type { AppSettings, Article, ProjectData } from '../model/types';
import { LocalImageStore, usedImageSources } from '../images/localImages';
import { isPlainObject, validateArticleList, validateProjectData, validateSettings } from '../model/validateProjectData';
import { afterPaint } from './afterPaint';
import { projectConnection, requestResult, snapshotDatabase, transactionDone, writeOptions } from './database';
import type { ProjectSnapshot } from './isValidSnapshot';
import {
  articleOf,
  articleRecordVersion,
  chunked,
  chunkOf,
  completeSnapshot,
  convertedRecords,
  isChunkKey,
  isEarlierForm,
  newArticleKey,
  readStored,
  recoveryRecord,
  referencedKeys,
  storedSchemaVersion,
  type ArticleRecord,
  type ChunkRecord,
  type KnownRecords,
  type SnapshotManifest,
  type StoredEntry,
  type StoredRevision,
} from './storedSnapshots';

// A save that lost the race: another window stored a newer revision first.
export class RevisionConflictError extends MessageError {
  override name = 'RevisionConflictError';

  constructor() {
    super('page.otherWindow');
  }
}

// Keys an earlier version kept in Web Storage; read once at the first start.
export const legacyKeys = {
  articles: 'quillora_articles',
  settings: 'quillora_settings',
} as const;

const retiredModel = 'gemini-3.8-flash-lite';
const keptSnapshots = 20;
const minute = 60_000;
const unusedImageAge = 24 * 60 * minute;

export interface LoadResult {
  data: ProjectData;
  revision: number;
  recovered: boolean;
}

// What thinning needs of a valid record.
interface SnapshotMark {
  revision: number;
  savedAt: number;
  checkpoint: boolean;
}

// Of the valid snapshots there before a write: the first of each minute and every
// checkpoint, of which the 20 newest stay. Damaged ones are never deleted.
function thinnedRevisions(marks: readonly SnapshotMark[]): number[] {
  const valid = [...marks].sort((left, right) => left.revision - right.revision);
  const candidates = new Set<number>();
  const minutesSeen = new Set<number>();
  for (const record of valid) {
    const savedMinute = Math.floor(record.savedAt / minute);
    if (!minutesSeen.has(savedMinute)) {
      minutesSeen.add(savedMinute);
      candidates.add(record.revision);
    }
    if (record.checkpoint === true) candidates.add(record.revision);
  }
  const kept = new Set([...candidates].sort((left, right) => right - left).slice(0, keptSnapshots));
  return valid.filter((record) => !kept.has(record.revision)).map((record) => record.revision);
}

const markOf = ({ revision, savedAt, checkpoint }: SnapshotMark): SnapshotMark => ({ revision, savedAt, checkpoint });

function migratedSettings(stored: Record<string, unknown>): AppSettings {
  const settings = { ...defaultSettings, ...stored } as AppSettings;
  const storedKeys = stored.geminiApiKeys;
  const singleKey = stored.geminiApiKey;
  settings.geminiApiKeys = Array.isArray(storedKeys)
    ? (storedKeys as string[])
    : typeof singleKey === 'string' && singleKey !== ''
      ? [singleKey]
      : [];
  const model = stored.geminiModel;
  settings.geminiModel =
    model === undefined ? defaultSettings.geminiModel : model === retiredModel ? 'gemini-2.5-pro' : (model as string);
  return settings;
}

// What the store knows of a stored revision: its mark (null when it is damaged)
// and the records it refers to (chunks), which stay as long as it does.
interface KnownRevision {
  mark: SnapshotMark | null;
  keys: readonly string[];
}

type Guard = (step: () => void) => () => void;

// Visits the numbered records in ascending order; they sort before every chunk
// and article record, so the walk ends at the first key that is not a number.
function eachRevision<C extends IDBCursor>(request: IDBRequest<C | null>, guard: Guard, visit: (cursor: C) => void, end: () => void) {
  request.onsuccess = guard(() => {
    const cursor = request.result;
    if (!cursor || typeof cursor.key !== 'number') return end();
    visit(cursor);
    cursor.continue();
  });
}

const blankKeys = (settings: Record<string, unknown>) => ({ ...settings, geminiApiKey: '', geminiApiKeys: [] });
// Settings with anything in the key fields (each start rewrites only those).
const holdsKeys = (settings: unknown): settings is Record<string, unknown> =>
  isPlainObject(settings) &&
  (settings.geminiApiKey !== '' || !Array.isArray(settings.geminiApiKeys) || settings.geminiApiKeys.length > 0);

export class ProjectStore {
  private readonly revisions = new Map<number, KnownRevision>();

  // Every article and chunk record read, checked once.
  private known: KnownRecords = { articles: new Map(), chunks: new Map() };

  // The record that holds each article object. The page's state is immutable, so
  // the same object is the same content: a save writes only articles not in here.
  private readonly keyOf = new WeakMap<Article, string>();

  // How many known revisions refer to each chunk record, and how many referred
  // chunks (or manifests of version 2) to each article record.
  private readonly references = new Map<string, number>();

  private readonly images: LocalImageStore;

  // The project database, opened on first use (tests read it directly).
  readonly open: () => Promise<IDBDatabase>;

  // `chunkSize`: article keys per chunk record (tests use small ones to have many).
  constructor(
    factory: IDBFactory = indexedDB,
    private readonly chunkSize?: number,
  ) {
    this.images = new LocalImageStore(factory);
    this.open = projectConnection(factory);
  }

  // Every stored snapshot record, valid or not, a manifest with the articles it
  // refers to as they are stored (damaged ones too), ascending by revision.
  async records(): Promise<unknown[]> {
    const records = (await this.readAll()).filter(isPlainObject);
    const raw = new Map<string, unknown>();
    for (const record of records) if (typeof record.revision === 'string') raw.set(record.revision, record);
    return records.flatMap((record) =>
      typeof record.revision === 'string'
        ? []
        : typeof record.revision === 'number'
          ? [recoveryRecord(record as StoredRevision, raw)]
          : [record],
    );
  }

  // The store as it is: manifests, chunk and article records, and snapshots of earlier forms.
  private async readAll(): Promise<unknown[]> {
    const database = await this.open();
    const transaction = database.transaction(snapshotDatabase.store, 'readonly');
    return requestResult(transaction.objectStore(snapshotDatabase.store).getAll());
  }

  async load(
    defaults: ProjectData,
    storage: Pick<Storage, 'getItem'>,
    onMigrate: (data: ProjectData) => Promise<void>,
  ): Promise<LoadResult> {
    let records = await this.readAll();
    if (records.some(isEarlierForm)) {
      // A failed conversion leaves the earlier records as they were, readable
      // as such; the next start tries again.
      records = await this.convertEarlierSnapshots().then(
        () => this.readAll(),
        () => records,
      );
    }
    const stored = this.loadStored(records);
    if (stored) {
      await this.removeUnusedImages(records);
      return stored;
    }

    // First start: take over an earlier version's Web Storage, else the defaults.
    const storedSettings = storage.getItem(legacyKeys.settings);
    const settings: unknown = storedSettings === null ? defaults.settings : JSON.parse(storedSettings);
    if (!isPlainObject(settings)) throw new MessageError('page.unreadableData');
    const storedArticles = storage.getItem(legacyKeys.articles);
    const data = {
      articles: storedArticles === null ? defaults.articles : (JSON.parse(storedArticles) as unknown),
      settings: migratedSettings(settings),
    };
    validateProjectData(data);
    await onMigrate(data);
    try {
      const written = await this.save(data, 0, false);
      return { data, revision: written.revision, recovered: false };
    } catch (error) {
      // Another window's first start wrote revision 1 meanwhile: open what it wrote.
      if (!(error instanceof RevisionConflictError)) throw error;
      const theirs = this.loadStored(await this.readAll());
      if (!theirs) throw error;
      return theirs;
    }
  }

  // The newest readable snapshot, or null when nothing is stored yet.
  private loadStored(records: unknown[]): LoadResult | null {
    const entries = this.adopt(records);
    const highest = entries[0];
    if (!highest) return null;
    const version = highest.record.schemaVersion;
    if (version !== undefined && version !== 1 && version !== 2 && version !== storedSchemaVersion) {
      throw new MessageError('page.newerSchema');
    }
    const usable = entries.find((entry) => entry.snapshot)?.snapshot;
    if (!usable) throw new MessageError('page.unreadableData');
    return { data: usable.data, revision: highest.record.revision, recovered: usable.revision !== highest.record.revision };
  }

  // Takes what a full read found as all the store knows.
  private adopt(records: readonly unknown[]): StoredEntry[] {
    const { entries, articles, chunks } = readStored(records, this.known);
    this.known = { articles: new Map(), chunks };
    this.revisions.clear();
    this.references.clear();
    for (const [key, article] of articles) this.knowArticle(key, article);
    for (const { record, snapshot } of entries) {
      this.know(record.revision, { mark: snapshot && markOf(snapshot), keys: referencedKeys(record) });
    }
    return entries;
  }

  private knowArticle(key: string, article: Article | null): void {
    this.known.articles.set(key, article);
    if (article) this.keyOf.set(article, key);
  }

  private know(revision: number, known: KnownRevision): void {
    this.apply(this.referencesAfter(known.keys, [], new Map()));
    this.revisions.set(revision, known);
  }

  // Forgets a revision another window deleted, and the records nothing refers to any more.
  private forget(revision: number): void {
    this.apply(this.referencesAfter([], [revision], new Map()));
    this.revisions.delete(revision);
  }

  // The reference counts that change once the revision referring to `added` is
  // stored (with the chunks `written`) and the revisions `removed` deleted, and
  // the records that no revision refers to any more. A chunk refers to its
  // articles while anything refers to it.
  private referencesAfter(
    added: readonly string[],
    removed: readonly number[],
    written: ReadonlyMap<string, readonly string[]>,
  ): { counts: Map<string, number>; freed: string[] } {
    const counts = new Map<string, number>();
    const count = (key: string) => counts.get(key) ?? this.references.get(key) ?? 0;
    const childrenOf = (key: string) => (isChunkKey(key) ? (written.get(key) ?? this.known.chunks.get(key) ?? []) : []);
    const freed: string[] = [];
    const refer = (key: string) => {
      counts.set(key, count(key) + 1);
      if (count(key) === 1) for (const child of childrenOf(key)) refer(child);
    };
    const release = (key: string) => {
      counts.set(key, count(key) - 1);
      if (count(key) !== 0) return;
      freed.push(key);
      for (const child of childrenOf(key)) release(child);
    };
    for (const key of added) refer(key);
    for (const revision of removed) for (const key of this.revisions.get(revision)?.keys ?? []) release(key);
    return { counts, freed };
  }

  private apply({ counts, freed }: { counts: Map<string, number>; freed: string[] }): void {
    for (const [key, count] of counts) {
      if (count > 0) this.references.set(key, count);
      else this.references.delete(key);
    }
    for (const key of freed) {
      this.known.articles.delete(key);
      this.known.chunks.delete(key);
    }
  }

  // The chunks of the revision a save follows, to share what is still there.
  private chunksOf(revision: number): readonly string[] {
    const known = this.revisions.get(revision);
    return known?.mark ? known.keys : [];
  }

  // At start, before anything is edited, so no undo history of this window can
  // bring back what is removed: the images that no stored record's articles show,
  // its saved versions included. Only those stored a day ago or more: another
  // window may have just inserted one it has not saved yet, or keep one in its
  // undo history. A failure only leaves them for the next start.
  private async removeUnusedImages(records: readonly unknown[]): Promise<void> {
    const articles = records.flatMap((record) => {
      if (!isPlainObject(record)) return [];
      if (isPlainObject(record.article)) return [record.article];
      const data = record.data;
      const list = isPlainObject(data) ? data.articles : undefined;
      return Array.isArray(list) ? list.filter(isPlainObject) : [];
    });
    await this.images.removeUnused(usedImageSources(articles), Date.now() - unusedImageAge).catch(() => undefined);
  }

  async save(data: ProjectData, expectedRevision: number, checkpoint: boolean): Promise<ProjectSnapshot> {
    // Queued by the session, so the revision it expects stays its own meanwhile.
    await afterPaint();
    // The checks of validateProjectData, of the changed articles only: an article
    // object already stored was checked when it was written or read.
    if (!isPlainObject(data)) throw new MessageError('page.unreadableData');
    validateArticleList(data.articles, (article) => this.keyOf.has(article as Article));
    validateSettings(data.settings);
    const stored = blankGeminiKeys(data);
    // The write clones the records itself.
    const manifest: SnapshotManifest = {
      schemaVersion: storedSchemaVersion,
      revision: expectedRevision + 1,
      savedAt: Date.now(),
      checkpoint,
      settings: stored.settings,
      chunks: [],
    };
    const written: ArticleRecord[] = [];
    let chunks: ChunkRecord[] = [];
    let thinned: number[] = [];
    let after: ReturnType<ProjectStore['referencesAfter']> | undefined;
    await this.transact((store, guard) => {
      const revisions: number[] = [];
      eachRevision(
        store.openKeyCursor(),
        guard,
        (cursor) => revisions.push(cursor.key as number),
        () => {
          if ((revisions.at(-1) ?? 0) !== expectedRevision) throw new RevisionConflictError();
          // What another window thinned meanwhile no longer holds its records.
          const present = new Set(revisions);
          for (const revision of [...this.revisions.keys()]) if (!present.has(revision)) this.forget(revision);
          this.readUnseen(store, guard, revisions, () => {
            const previous = revisions.map((revision) => this.revisions.get(revision)?.mark).filter((mark) => mark != null);
            const keys = data.articles.map((article) => {
              const key = this.keyOf.get(article);
              if (key !== undefined && this.references.has(key)) return key;
              const record: ArticleRecord = { schemaVersion: articleRecordVersion, revision: newArticleKey(article.id), article };
              store.put(record);
              written.push(record);
              return record.revision;
            });
            const split = chunked(keys, this.chunksOf(expectedRevision), (key) => this.known.chunks.get(key), this.chunkSize);
            chunks = split.written;
            for (const chunk of chunks) store.put(chunk);
            manifest.chunks = split.chunks;
            store.put(manifest);
            thinned = thinnedRevisions(previous);
            after = this.referencesAfter(manifest.chunks, thinned, new Map(chunks.map((chunk) => [chunk.revision, chunk.articles])));
            for (const key of after.freed) store.delete(key);
            for (const revision of thinned) store.delete(revision);
          });
        },
      );
    });
    // Known once it is on disk: an aborted write leaves the store as it was.
    for (const record of written) this.knowArticle(record.revision, record.article);
    for (const chunk of chunks) this.known.chunks.set(chunk.revision, chunk.articles);
    this.apply(after!);
    this.revisions.set(manifest.revision, { mark: markOf(manifest), keys: manifest.chunks });
    for (const revision of thinned) this.revisions.delete(revision);
    const { revision, savedAt } = manifest;
    return { schemaVersion: 1, revision, savedAt, checkpoint, data: stored };
  }

  // Reads the numbered records this store has not seen (written by another
  // version, or before any load) and the chunk and article records they refer to, once.
  private readUnseen(store: IDBObjectStore, guard: Guard, revisions: readonly number[], then: () => void): void {
    let pending = 1;
    const settle = () => {
      pending -= 1;
      if (pending === 0) then();
    };
    const request = (key: IDBValidKey, onResult: (result: unknown) => void) => {
      pending += 1;
      const read = store.get(key);
      read.onsuccess = guard(() => {
        onResult(read.result);
        settle();
      });
    };
    // Reads the records `keys` names that are not known yet, then calls `done`.
    const readKeys = (keys: readonly string[], done: () => void) => {
      let left = 1;
      const one = () => {
        left -= 1;
        if (left === 0) done();
      };
      for (const key of keys) {
        if (this.known.articles.has(key) || this.known.chunks.has(key)) continue;
        left += 1;
        request(key, (record) => {
          if (!isChunkKey(key)) {
            this.knowArticle(key, articleOf(record));
            return one();
          }
          const chunk = chunkOf(record);
          this.known.chunks.set(key, chunk);
          readKeys(chunk ?? [], one);
        });
      }
      one();
    };
    for (const revision of revisions.filter((revision) => !this.revisions.has(revision))) {
      request(revision, (record) => {
        if (!isPlainObject(record)) return this.know(revision, { mark: null, keys: [] });
        const keys = referencedKeys(record);
        readKeys(keys, () => {
          const snapshot = completeSnapshot(record as StoredRevision, this.known);
          this.know(revision, { mark: snapshot && markOf(snapshot), keys });
        });
      });
    }
    settle();
  }

  // One read-write transaction with strict durability: `body` queues its requests
  // through `guard`, so that anything a step throws aborts it.
  private async transact(body: (store: IDBObjectStore, guard: Guard) => void): Promise<void> {
    const database = await this.open();
    const transaction = database.transaction(snapshotDatabase.store, 'readwrite', writeOptions);
    const { done, fail } = transactionDone(transaction, 'page.saveFailed');
    const guard: Guard = (step) => () => {
      try {
        step();
      } catch (error) {
        fail(error);
      }
    };
    guard(() => body(transaction.objectStore(snapshotDatabase.store), guard))();
    await done;
  }

  // The first start of this version: every snapshot of an earlier form becomes a
  // manifest over shared chunk and article records, in one transaction that reads
  // them itself, so a second window starting at once finds nothing left to do.
  private convertEarlierSnapshots(): Promise<void> {
    return this.transact((store, guard) => {
      const all = store.getAll();
      all.onsuccess = guard(() => {
        for (const record of convertedRecords(all.result)) store.put(record);
      });
    });
  }

  async history(): Promise<ProjectSnapshot[]> {
    const { entries, articles } = readStored(await this.readAll(), this.known);
    // Restoring a version then writes only the articles that differ from a stored one.
    for (const [key, article] of articles) if (article && this.references.has(key)) this.keyOf.set(article, key);
    return entries.flatMap((entry) => (entry.snapshot ? [entry.snapshot] : []));
  }

  recoveryData(): Promise<unknown[]> {
    return this.records();
  }

  scrubSecrets(): Promise<void> {
    return this.transact((store, guard) => {
      eachRevision(
        store.openCursor(),
        guard,
        (cursor) => {
          const stored = cursor.value as StoredRevision;
          if (holdsKeys(stored.settings)) cursor.update({ ...stored, settings: blankKeys(stored.settings) });
          const data = stored.data;
          if (isPlainObject(data) && holdsKeys(data.settings)) {
            cursor.update({ ...stored, data: { ...data, settings: blankKeys(data.settings) } });
          }
        },
        () => undefined,
      );
    });
  }
}
