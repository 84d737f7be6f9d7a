import { useCallback, useSyncExternalStore } from 'react';
import type { Article, ProjectData } from '../model/types';
import type { ProjectSession, SaveStatus } from './projectSession';

interface Subscribable {
  subscribe(listener: () => void): () => void;
}

// The source's subscribe, as useSyncExternalStore takes it: the same function
// while the source is the same.
function useSubscribe(source: Subscribable): (listener: () => void) => () => void {
  return useCallback((listener: () => void) => source.subscribe(listener), [source]);
}

// The session's data and whether its last save failed. The save status proper
// changes twice for every keystroke (saving, then saved), so only the labels
// that show it follow it (useSaveStatus), not the screens around them.
export function useProjectSession(session: ProjectSession) {
  const subscribe = useSubscribe(session);
  const data = useSyncExternalStore(subscribe, () => session.data);
  const failed = useSyncExternalStore(subscribe, () => session.status === 'error');
  const error = useSyncExternalStore(subscribe, () => session.error);
  return { data, failed, error };
}

// What a save status label reads: the session, or anything that tells its status.
export interface SaveStatusSource extends Subscribable {
  readonly status: SaveStatus;
}

export function useSaveStatus(source: SaveStatusSource): SaveStatus {
  const subscribe = useSubscribe(source);
  return useSyncExternalStore(subscribe, () => source.status);
}

// What reads the live article: the session, or anything that holds a library.
export interface LibrarySource extends Subscribable {
  readonly data: ProjectData;
}

export function liveArticle(source: LibrarySource, id: string | undefined): Article | undefined {
  return id === undefined ? undefined : source.data.articles.find((article) => article.id === id);
}

// One value of an article as it is now, for the parts that follow the body while
// the screens around them keep the article of their last render: a keystroke
// renders only the components whose value changed. `select` gives a text, a
// number or a flag, so that an equal value is the same value.
export function useLiveArticle<T>(source: LibrarySource, id: string | undefined, select: (article: Article | undefined) => T): T {
  const subscribe = useSubscribe(source);
  return useSyncExternalStore(subscribe, () => select(liveArticle(source, id)));
}
