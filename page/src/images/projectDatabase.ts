import { MessageError, type MessageCode } from '../i18n/messages';

// The project's IndexedDB database: the library's snapshots and the images its
// articles show. It lives here, below both the snapshot store and every reader of
// images (the Word export among them). Do not change these names without a
// migration: they are the user's stored data.
export const projectDatabase = {
  name: 'quillora-project',
  version: 2,
  snapshots: 'snapshots',
  images: 'images',
  imagesBySavedAt: 'savedAt',
} as const;

// Every version's step, so that a database of any earlier version opens with all
// its records as they were and the stores it lacked.
function upgrade(database: IDBDatabase): void {
  if (!database.objectStoreNames.contains(projectDatabase.snapshots)) {
    database.createObjectStore(projectDatabase.snapshots, { keyPath: 'revision' });
  }
  if (!database.objectStoreNames.contains(projectDatabase.images)) {
    const images = database.createObjectStore(projectDatabase.images, { keyPath: 'source' });
    // Finds the images old enough to remove without reading their bytes.
    images.createIndex(projectDatabase.imagesBySavedAt, 'savedAt');
  }
}

// Opens the database at the current version. `onGone` runs when the connection is
// no longer usable (another page upgrades it, or it closes), so that the caller
// opens again next time.
export function openProjectDatabase(factory: IDBFactory, onGone: () => void): Promise<IDBDatabase> {
  return new Promise<IDBDatabase>((resolve, reject) => {
    const request = factory.open(projectDatabase.name, projectDatabase.version);
    request.onupgradeneeded = () => upgrade(request.result);
    request.onblocked = () => reject(new MessageError('page.openBlocked'));
    request.onerror = () => reject(request.error ?? new MessageError('page.unreadableData'));
    request.onsuccess = () => {
      const database = request.result;
      database.onversionchange = () => {
        database.close();
        onGone();
      };
      database.onclose = onGone;
      resolve(database);
    };
  });
}

// The connection the stores share the use of: opened on first use, and opened
// again once it went or failed to open.
export function projectConnection(factory: IDBFactory): () => Promise<IDBDatabase> {
  let connection: Promise<IDBDatabase> | null = null;
  return () => {
    connection ??= openProjectDatabase(factory, () => {
      connection = null;
    }).catch((error: unknown) => {
      connection = null;
      throw error;
    });
    return connection;
  };
}

// Every read-write transaction asks for strict durability: a completed write is on disk.
export const writeOptions: IDBTransactionOptions = { durability: 'strict' };

export function requestResult<T>(request: IDBRequest<T>): Promise<T> {
  return new Promise((resolve, reject) => {
    request.onsuccess = () => resolve(request.result);
    request.onerror = () => reject(request.error);
  });
}

// Resolves when the transaction commits; rejects with the first error recorded
// through `fail`, else the transaction's own error, else `fallback`.
export function transactionDone(
  transaction: IDBTransaction,
  fallback: MessageCode,
): { done: Promise<void>; fail: (error: unknown) => void } {
  let recorded: Error | null = null;
  const done = new Promise<void>((resolve, reject) => {
    transaction.oncomplete = () => resolve();
    transaction.onabort = () => reject(recorded ?? transaction.error ?? new MessageError(fallback));
    transaction.onerror = () => undefined;
  });
  const fail = (error: unknown) => {
    recorded ??= error instanceof Error ? error : new MessageError('page.writeFailed');
    try {
      transaction.abort();
    } catch {
      // Already finished or aborting.
    }
  };
  return { done, fail };
}
