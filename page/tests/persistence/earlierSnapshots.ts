// The snapshot records of the version before article records were shared: a
// complete copy of the library per revision, written and read as it did.
import { MessageError } from '../../src/i18n/messages';
import type { ProjectData } from '../../src/model/types';
import { snapshotDatabase } from '../../src/persistence/database';
import { isValidSnapshot } from '../../src/persistence/isValidSnapshot';
import { blankGeminiKeys } from '../../src/settings/blankGeminiKeys';

export interface EarlierSnapshot {
  schemaVersion: 1;
  revision: number;
  savedAt: number;
  checkpoint: boolean;
  data: ProjectData;
}

export const earlierSnapshot = (revision: number, savedAt: number, checkpoint: boolean, data: ProjectData): EarlierSnapshot => ({
  schemaVersion: 1,
  revision,
  savedAt,
  checkpoint,
  data: blankGeminiKeys(data),
});

// What the earlier version opened of these records, or the error it failed with.
export function openedByEarlierVersion(stored: unknown[]): ProjectData {
  const records = (stored as Array<Record<string, unknown> & { revision: number }>).sort(
    (left, right) => right.revision - left.revision,
  );
  const highest = records[0];
  if (highest && highest.schemaVersion !== undefined && highest.schemaVersion !== 1) throw new MessageError('page.newerSchema');
  const usable = records.find((record) => isValidSnapshot(record)) as EarlierSnapshot | undefined;
  if (!usable) throw new MessageError('page.unreadableData');
  return usable.data;
}

// Every record of the snapshot store as it is on disk.
export async function storedRecords(database: IDBDatabase): Promise<Array<Record<string, unknown>>> {
  const read = database.transaction(snapshotDatabase.store, 'readonly').objectStore(snapshotDatabase.store).getAll();
  return new Promise((resolve, reject) => {
    read.onsuccess = () => resolve(read.result as Array<Record<string, unknown>>);
    read.onerror = () => reject(read.error);
  });
}

export async function putRecords(
  database: IDBDatabase,
  records: readonly unknown[],
  deleted: readonly IDBValidKey[] = [],
): Promise<void> {
  const transaction = database.transaction(snapshotDatabase.store, 'readwrite');
  const store = transaction.objectStore(snapshotDatabase.store);
  for (const record of records) store.put(record);
  for (const key of deleted) store.delete(key);
  await new Promise((resolve, reject) => {
    transaction.oncomplete = resolve;
    transaction.onabort = () => reject(transaction.error);
  });
}
