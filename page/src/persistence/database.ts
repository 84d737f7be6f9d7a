import { MessageError, type MessageCode } from '../i18n/messages';

// Where the library's snapshots live. Do not change these names without a
// migration: they are the user's stored data.
export const snapshotDatabase = {
  name: 'quillora-project',
  version: 1,
  store: 'snapshots',
  keyPath: 'revision',
} as const;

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
