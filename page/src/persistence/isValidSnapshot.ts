import { isPlainObject, validateProjectData } from '../model/validateProjectData';
import type { ProjectData } from '../model/types';

export interface ProjectSnapshot {
  schemaVersion: 1;
  revision: number;
  savedAt: number;
  checkpoint: boolean;
  data: ProjectData;
}

export function isValidSnapshot(record: unknown): record is ProjectSnapshot {
  if (!isPlainObject(record)) return false;
  if (record.schemaVersion !== 1 || !Number.isInteger(record.revision)) return false;
  if (typeof record.savedAt !== 'number' || !Number.isFinite(record.savedAt)) return false;
  try {
    validateProjectData(record.data);
    return true;
  } catch {
    return false;
  }
}
