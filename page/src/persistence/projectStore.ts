// The library's snapshot store: every change is a new, complete, numbered
// record; older records are thinned to a short history inside the same write.
import { MessageError } from '../i18n/messages';
import { blankGeminiKeys } from '../settings/blankGeminiKeys';
import { defaultSettings } from '../model/defaults';
import type { AppSettings, ProjectData } from '../model/types';
import { LocalImageStore, usedImageSources } from '../images/localImages';
import { isPlainObject, validateProjectData } from '../model/validateProjectData';
import { afterPaint } from './afterPaint';
import { projectConnection, requestResult, snapshotDatabase, transactionDone, writeOptions } from './database';
import { isValidSnapshot, type ProjectSnapshot } from './isValidSnapshot';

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

type StoredRecord = Record<string, unknown> & { revision: number };

function byRevisionDescending(left: StoredRecord, right: StoredRecord): number {
  return right.revision - left.revision;
}

// What thinning needs of a valid record.
interface SnapshotMark {
  revision: number;
  savedAt: number;
  checkpoint: boolean;
}

// Of the records there before a write: the first valid record of each minute and
// every checkpoint, of which the 20 newest stay. Damaged records are never deleted.
export function revisionsToThin(previous: readonly unknown[]): number[] {
  return thinnedRevisions(previous.filter(isValidSnapshot).map(markOf));
}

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

const markOf = ({ revision, savedAt, checkpoint }: ProjectSnapshot): SnapshotMark => ({ revision, savedAt, checkpoint });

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

export class ProjectStore {
  // Each stored record validated once: its mark, or null when it is damaged.
  // A save reads only the keys and the records not seen yet.
  private readonly marks = new Map<number, SnapshotMark | null>();

  private readonly images: LocalImageStore;

  // The project database, opened on first use (tests read it directly).
  readonly open: () => Promise<IDBDatabase>;

  constructor(factory: IDBFactory = indexedDB) {
    this.images = new LocalImageStore(factory);
    this.open = projectConnection(factory);
  }

  async records(): Promise<unknown[]> {
    const database = await this.open();
    const transaction = database.transaction(snapshotDatabase.store, 'readonly');
    return requestResult(transaction.objectStore(snapshotDatabase.store).getAll());
  }

  async load(
    defaults: ProjectData,
    storage: Pick<Storage, 'getItem'>,
    onMigrate: (data: ProjectData) => Promise<void>,
  ): Promise<LoadResult> {
    const records = await this.records();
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
      const theirs = this.loadStored(await this.records());
      if (!theirs) throw error;
      return theirs;
    }
  }

  // The newest readable snapshot, or null when nothing is stored yet.
  private loadStored(stored: unknown[]): LoadResult | null {
    const records = (stored as StoredRecord[]).sort(byRevisionDescending);
    const highest = records[0];
    if (!highest) return null;
    if (highest.schemaVersion !== undefined && highest.schemaVersion !== 1) throw new MessageError('page.newerSchema');
    let usable: ProjectSnapshot | undefined;
    for (const record of records) {
      if (this.remember(record) && !usable) usable = record as unknown as ProjectSnapshot;
    }
    if (!usable) throw new MessageError('page.unreadableData');
    return { data: usable.data, revision: highest.revision, recovered: usable.revision !== highest.revision };
  }

  // At start, before anything is edited, so no undo history of this window can
  // bring back what is removed: the images that no stored record's articles show,
  // its saved versions included. Only those stored a day ago or more: another
  // window may have just inserted one it has not saved yet, or keep one in its
  // undo history. A failure only leaves them for the next start.
  private async removeUnusedImages(records: readonly unknown[]): Promise<void> {
    const articles = records.flatMap((record) => {
      const data = isPlainObject(record) ? record.data : undefined;
      const list = isPlainObject(data) ? data.articles : undefined;
      return Array.isArray(list) ? list.filter(isPlainObject) : [];
    });
    await this.images.removeUnused(usedImageSources(articles), Date.now() - unusedImageAge).catch(() => undefined);
  }

  async save(data: ProjectData, expectedRevision: number, checkpoint: boolean): Promise<ProjectSnapshot> {
    // Queued by the session, so the revision it expects stays its own meanwhile.
    await afterPaint();
    validateProjectData(data);
    // The write clones the record itself.
    const record: ProjectSnapshot = {
      schemaVersion: 1,
      revision: expectedRevision + 1,
      savedAt: Date.now(),
      checkpoint,
      data: blankGeminiKeys(data),
    };
    const database = await this.open();
    const transaction = database.transaction(snapshotDatabase.store, 'readwrite', writeOptions);
    const { done, fail } = transactionDone(transaction, 'page.saveFailed');
    const store = transaction.objectStore(snapshotDatabase.store);
    const guarded = (step: () => void) => {
      try {
        step();
      } catch (error) {
        fail(error);
      }
    };
    const keys = store.getAllKeys();
    keys.onsuccess = () =>
      guarded(() => {
        const revisions = keys.result as number[];
        const highestRevision = revisions.reduce((highest, revision) => Math.max(highest, revision), 0);
        if (highestRevision !== expectedRevision) throw new RevisionConflictError();
        const write = () =>
          guarded(() => {
            const previous = revisions.map((revision) => this.marks.get(revision)).filter((mark) => mark != null);
            store.put(record);
            this.marks.set(record.revision, markOf(record));
            for (const revision of thinnedRevisions(previous)) {
              store.delete(revision);
              this.marks.delete(revision);
            }
          });
        const unseen = revisions.filter((revision) => !this.marks.has(revision));
        if (unseen.length === 0) return write();
        let left = unseen.length;
        for (const revision of unseen) {
          const read = store.get(revision);
          read.onsuccess = () =>
            guarded(() => {
              this.remember(read.result);
              left -= 1;
              if (left === 0) write();
            });
        }
      });
    await done;
    return record;
  }

  // Validates a stored record once and notes what thinning needs of it.
  private remember(record: unknown): boolean {
    const valid = isValidSnapshot(record);
    if (isPlainObject(record) && typeof record.revision === 'number') {
      this.marks.set(record.revision, valid ? markOf(record) : null);
    }
    return valid;
  }

  // One read-write transaction with strict durability over all stored records:
  // `change` reads them and queues its puts and deletes; anything it throws aborts it.
  private async rewrite(change: (records: StoredRecord[], store: IDBObjectStore) => void): Promise<void> {
    const database = await this.open();
    const transaction = database.transaction(snapshotDatabase.store, 'readwrite', writeOptions);
    const { done, fail } = transactionDone(transaction, 'page.saveFailed');
    const store = transaction.objectStore(snapshotDatabase.store);
    const all = store.getAll();
    all.onsuccess = () => {
      try {
        change(all.result as StoredRecord[], store);
      } catch (error) {
        fail(error);
      }
    };
    await done;
  }

  async history(): Promise<ProjectSnapshot[]> {
    const records = await this.records();
    return records.filter(isValidSnapshot).sort((left, right) => right.revision - left.revision);
  }

  recoveryData(): Promise<unknown[]> {
    return this.records();
  }

  scrubSecrets(): Promise<void> {
    return this.rewrite((records, store) => {
      for (const stored of records) {
        const data = stored.data;
        if (!isPlainObject(data) || !isPlainObject(data.settings)) continue;
        store.put({ ...stored, data: { ...data, settings: { ...data.settings, geminiApiKey: '', geminiApiKeys: [] } } });
      }
    });
  }
}
