import { useCallback, useMemo } from 'react';
import { scoreArticle, unifyKeywordSpelling } from '../engine';
import { useLanguage } from '../i18n/language';
import { updateActiveArticle } from '../model/library';
import type { Article } from '../model/types';
import type { ProjectSession } from '../persistence/projectSession';
import { liveArticle, useLiveArticle } from '../persistence/useProjectSession';
import { ErrorBoundary } from '../ui/ErrorBoundary';
import { SeoAuditorPanel } from './SeoAuditorPanel';
import { SeoDetailsModal } from './SeoDetailsModal';
import { linkSuggested, useLinkSuggestions, useSiteAddress } from './linkSuggestions';
import { scoreInputOf } from './scoreInputOf';

// The auditor column and its details dialog, scored from the live body: the
// scorer runs again, before the next render, whenever one of the five fields it
// reads changes (the four besides the body come in `article`), and the saved site
// address. The internal link suggestions follow the body only once it is still.
export function ScoreColumn({
  session,
  article,
  collapsed,
  onToggle,
  detailsOpen,
  onOpenDetails,
  onCloseDetails,
  onPublish,
}: {
  session: ProjectSession;
  article: Article;
  collapsed: boolean;
  onToggle: () => void;
  detailsOpen: boolean;
  onOpenDetails: () => void;
  onCloseDetails: () => void;
  onPublish: () => void;
}) {
  const { title, metaDescription, focusKeyword, lsiKeywords } = article;
  const language = useLanguage();
  const content = useLiveArticle(session, article.id, (live) => live?.content ?? article.content);
  const siteAddress = useSiteAddress();
  const score = useMemo(
    () => scoreArticle({ ...scoreInputOf({ title, metaDescription, focusKeyword, lsiKeywords, content }), siteAddress }),
    [title, metaDescription, focusKeyword, lsiKeywords, content, siteAddress],
  );
  const library = useCallback(() => session.data.articles, [session]);
  const { suggestions, refresh } = useLinkSuggestions(!collapsed, library, article.id, content, siteAddress);
  const insertLink = useCallback(
    (otherId: string) => {
      const body = liveArticle(session, article.id)?.content ?? '';
      const linked = linkSuggested(session.data.articles, article.id, body, siteAddress, otherId);
      if (linked !== null) session.setData((data) => updateActiveArticle(data, article.id, { content: linked }));
      refresh(linked ?? body);
    },
    [session, article.id, siteAddress, refresh],
  );
  // Destructive, so a checkpoint first; then the whole body in one change.
  const unifySpelling = useCallback(async () => {
    await session.checkpoint();
    const body = liveArticle(session, article.id)?.content ?? '';
    const unified = unifyKeywordSpelling(body, focusKeyword);
    if (unified !== body) session.setData((data) => updateActiveArticle(data, article.id, { content: unified }));
  }, [session, article.id, focusKeyword]);
  return (
    <>
      <SeoAuditorPanel
        score={score}
        collapsed={collapsed}
        onToggle={onToggle}
        onOpenDetails={onOpenDetails}
        onPublish={onPublish}
        suggestions={suggestions}
        onInsertLink={insertLink}
        onUnifySpelling={() => void unifySpelling()}
      />
      {detailsOpen && (
        <ErrorBoundary language={language} onClose={onCloseDetails}>
          <SeoDetailsModal score={score} onClose={onCloseDetails} />
        </ErrorBoundary>
      )}
    </>
  );
}
