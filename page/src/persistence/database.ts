import { projectDatabase } from '../images/projectDatabase';

export { projectConnection, requestResult, transactionDone, writeOptions } from '../images/projectDatabase';

// Where the library's snapshots live, in the project's database.
export const snapshotDatabase = {
  name: projectDatabase.name,
  version: projectDatabase.version,
  store: projectDatabase.snapshots,
  keyPath: 'revision',
} as const;
