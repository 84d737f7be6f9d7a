import { useMemo } from 'react';
import { scoreArticle } from '../engine';
import { useLanguage } from '../i18n/language';
import type { Article } from '../model/types';
import type { ProjectSession } from '../persistence/projectSession';
import { useLiveArticle } from '../persistence/useProjectSession';
import { ErrorBoundary } from '../ui/ErrorBoundary';
import { SeoAuditorPanel } from './SeoAuditorPanel';
import { SeoDetailsModal } from './SeoDetailsModal';
import { scoreInputOf } from './scoreInputOf';

// The auditor column and its details dialog, scored from the live body: the
// scorer runs again, before the next render, whenever one of the five fields it
// reads changes (the four besides the body come in `article`).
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
  const score = useMemo(
    () => scoreArticle(scoreInputOf({ title, metaDescription, focusKeyword, lsiKeywords, content })),
    [title, metaDescription, focusKeyword, lsiKeywords, content],
  );
  return (
    <>
      <SeoAuditorPanel score={score} collapsed={collapsed} onToggle={onToggle} onOpenDetails={onOpenDetails} onPublish={onPublish} />
      {detailsOpen && (
        <ErrorBoundary language={language} onClose={onCloseDetails}>
          <SeoDetailsModal score={score} onClose={onCloseDetails} />
        </ErrorBoundary>
      )}
    </>
  );
}
