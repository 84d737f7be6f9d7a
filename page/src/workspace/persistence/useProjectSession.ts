import { useCallback, useSyncExternalStore } from 'react';
import type { ProjectSession, SaveStatus } from './projectSession';

// The session's data and whether its last save failed. The save status proper
// changes twice for every keystroke (saving, then saved), so only the labels
// that show it follow it (useSaveStatus), not the screens around them.
export function useProjectSession(session: ProjectSession) {
  const subscribe = useCallback((listener: () => void) => session.subscribe(listener), [session]);
  const data = useSyncExternalStore(subscribe, () => session.data);
  const failed = useSyncExternalStore(subscribe, () => session.status === 'error');
  const error = useSyncExternalStore(subscribe, () => session.error);
  return { data, failed, error };
}

// What a save status label reads: the session, or anything that tells its status.
export interface SaveStatusSource {
  readonly status: SaveStatus;
  subscribe(listener: () => void): () => void;
}

export function useSaveStatus(source: SaveStatusSource): SaveStatus {
  const subscribe = useCallback((listener: () => void) => source.subscribe(listener), [source]);
  return useSyncExternalStore(subscribe, () => source.status);
}
