// Internal links suggested from the library: other articles whose focus keyword the
// body holds without a link to them. Reading the whole library is no keystroke's work:
// the column computes them when it opens and once the body has been still a moment.
import { useCallback, useEffect, useRef, useState } from 'react';
import { insertInternalLink, suggestInternalLinks, type LibraryArticle, type LinkSuggestion } from '../engine';
import type { Article } from '../model/types';
import { settingsStore } from '../settings/settingsStore';

export const stillBodyDelayMs = 800;

// The saved WordPress connection's site address, "" with none (or before the vault is read).
export function savedSiteAddress(): string {
  try {
    return settingsStore.get('wordpress')?.siteUrl ?? '';
  } catch {
    return '';
  }
}

export function useSiteAddress(): string {
  const [site, setSite] = useState(savedSiteAddress);
  useEffect(() => settingsStore.subscribe(() => setSite(savedSiteAddress())), []);
  return site;
}

function othersOf(articles: readonly Article[], id: string): LibraryArticle[] {
  return articles
    .filter((article) => article.id !== id)
    .map(({ id: otherId, title, focusKeyword, publishedUrl }) => ({ id: otherId, title, focusKeyword, publishedUrl }));
}

export function suggestionsFor(articles: readonly Article[], id: string, body: string, site: string): LinkSuggestion[] {
  return suggestInternalLinks(body, site, othersOf(articles, id));
}

// The body with the suggested article linked at its first unlinked occurrence, found
// again in this body (it may have changed since the list was drawn); null when that
// article is no longer suggested or has no address to link to.
export function linkSuggested(articles: readonly Article[], id: string, body: string, site: string, otherId: string): string | null {
  const suggestion = suggestionsFor(articles, id, body, site).find((entry) => entry.id === otherId);
  if (!suggestion?.publishedUrl) return null;
  const linked = insertInternalLink(body, suggestion, suggestion.publishedUrl);
  return linked === body ? null : linked;
}

// The suggestions for a body, computed at once when `enabled` turns on and again once
// the body has not changed for stillBodyDelayMs.
export function useLinkSuggestions(
  enabled: boolean,
  articles: () => readonly Article[],
  id: string,
  body: string,
  site: string,
): { suggestions: LinkSuggestion[]; refresh: (nextBody: string) => void } {
  const [computed, setComputed] = useState<{ id: string; suggestions: LinkSuggestion[] } | null>(null);
  // The article they were last computed for: another one, or a column just opened, waits for nothing.
  const computedFor = useRef<string | null>(null);
  const library = useRef(articles);
  library.current = articles;
  const refresh = useCallback(
    (nextBody: string) => {
      computedFor.current = id;
      setComputed({ id, suggestions: suggestionsFor(library.current(), id, nextBody, site) });
    },
    [id, site],
  );
  useEffect(() => {
    if (!enabled) {
      computedFor.current = null;
      return;
    }
    const timer = setTimeout(() => refresh(body), computedFor.current === id ? stillBodyDelayMs : 0);
    return () => clearTimeout(timer);
  }, [enabled, id, body, refresh]);
  return { suggestions: computed?.id === id ? computed.suggestions : [], refresh };
}
