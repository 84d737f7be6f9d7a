import { useSyncExternalStore } from 'react';
import type { ProjectSession } from './projectSession';

// Re-renders on every change of the session's data, status or error.
export function useProjectSession(session: ProjectSession) {
  const data = useSyncExternalStore(
    (listener) => session.subscribe(listener),
    () => session.data,
  );
  const status = useSyncExternalStore(
    (listener) => session.subscribe(listener),
    () => session.status,
  );
  const error = useSyncExternalStore(
    (listener) => session.subscribe(listener),
    () => session.error,
  );
  return { data, status, error };
}
