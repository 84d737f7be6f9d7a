import { useMemo } from 'react';
import { ArrowLeft, Check, FileSearch, Minus, X } from 'lucide-react';
import { scoreArticle, unifyKeywordSpelling, type SeoAdvice, type SeoCheckItem } from '../../engine';
import { KeywordSpellings } from '../../seo/KeywordSpellings';
import { formatText } from '../../i18n/formatText';
import type { Dictionary } from '../../i18n/dictionary';
import { useLanguage, useText } from '../../i18n/language';
import { formatMessage } from '../../i18n/messages';
import type { Article } from '../../model/types';
import { ScoreDonut } from '../../seo/ScoreDonut';
import { Button } from '../../ui/Button';
import { bandColours, criterionGroups, groupItems, pointsBadge, scoreBand } from '../../seo/scorePresentation';
import { adviceStatusLabel, LinkSuggestionList } from '../../seo/LinkSuggestionList';
import { linkSuggested, suggestionsFor, useSiteAddress } from '../../seo/linkSuggestions';
import { scoreInputOf } from '../../seo/scoreInputOf';
import { figuresOf } from '../library/articleFigures';

interface SeoAuditPageProps {
  articles: Article[];
  activeId: string | null;
  onSelect: (id: string) => void;
  onBack: () => void;
  // Writes an article's body: an inserted internal link.
  onChangeContent?: (id: string, content: string) => void;
  // Saves a checkpoint, before a change to the whole body.
  onCheckpoint?: () => Promise<void>;
}

export function SeoAuditPage({ articles, activeId, onSelect, onBack, onChangeContent, onCheckpoint }: SeoAuditPageProps) {
  const text = useText();
  const language = useLanguage();
  const siteAddress = useSiteAddress();
  const shown = articles.find((article) => article.id === activeId) ?? articles[0];
  const score = useMemo(() => (shown ? scoreArticle({ ...scoreInputOf(shown), siteAddress }) : null), [shown, siteAddress]);
  // No editor types here: the suggestions follow the library as it changes.
  const suggestions = useMemo(
    () => (shown ? suggestionsFor(articles, shown.id, shown.content, siteAddress) : []),
    [articles, shown, siteAddress],
  );
  const insertLink = (otherId: string) => {
    if (!shown || !onChangeContent) return;
    const linked = linkSuggested(articles, shown.id, shown.content, siteAddress, otherId);
    if (linked !== null) onChangeContent(shown.id, linked);
  };
  const unifySpelling = async () => {
    if (!shown || !onChangeContent || !onCheckpoint) return;
    await onCheckpoint();
    const unified = unifyKeywordSpelling(shown.content, shown.focusKeyword);
    if (unified !== shown.content) onChangeContent(shown.id, unified);
  };
  // Kept per article: only an article that changed is scored again.
  const scores = useMemo(() => articles.map((article) => figuresOf(article).score), [articles]);
  const mean = scores.length === 0 ? 0 : Math.round(scores.reduce((sum, value) => sum + value, 0) / scores.length);
  const labels = text.auditPage;
  const figures = [
    { label: text.seoAudit.statsTotalArticles, value: String(articles.length), caption: labels.auditedCaption },
    { label: text.seoAudit.statsAvgScore, value: `${mean}/100`, caption: labels.averageCaption },
    {
      label: text.seoAudit.statsExcellentCount,
      value: String(scores.filter((value) => value >= 80).length),
      caption: labels.excellentCaption,
    },
    {
      label: text.seoAudit.statsNeedsWorkCount,
      value: String(scores.filter((value) => value < 60).length),
      caption: labels.needsWorkCaption,
    },
  ];
  const band = scoreBand(score?.totalScore ?? 0);
  const bandLabel = { excellent: text.seoAudit.excellent, good: text.seoAudit.good, 'needs-work': text.seoAudit.needsWork }[band];

  return (
    <main data-testid="page-seo-audit" className="h-full overflow-y-auto bg-slate-50 px-8 py-7">
      <header className="flex flex-wrap items-end justify-between gap-4">
        <div className="flex items-center gap-3">
          <span className="flex h-11 w-11 items-center justify-center rounded-2xl bg-indigo-600 text-white">
            <FileSearch size={20} />
          </span>
          <div>
            <h1 className="text-2xl font-extrabold text-slate-900">{text.seoAudit.pageTitle}</h1>
            <p className="text-sm text-slate-500">{text.seoAudit.pageSubtitle}</p>
          </div>
        </div>
        <div className="flex flex-wrap items-center gap-2">
          <label className="flex items-center gap-2 text-sm font-semibold text-slate-600">
            {text.seoAudit.selectArticle}
            <select
              data-testid="select-audit-article"
              value={shown?.id ?? ''}
              onChange={(event) => onSelect(event.target.value)}
              className="max-w-72 rounded-xl border border-slate-200 bg-white px-3 py-2 text-sm text-slate-800"
            >
              {articles.map((article) => (
                <option key={article.id} value={article.id}>
                  {`${article.title || labels.untitled} (#${article.focusKeyword || labels.noKeyword})`}
                </option>
              ))}
            </select>
          </label>
          <Button
            tone="primary"
            testId="btn-jump-to-workspace"
            onClick={onBack}
            className="flex items-center gap-1.5 rounded-xl px-3 py-2 text-sm font-bold"
          >
            <ArrowLeft size={15} /> {text.seoAudit.openInEditorToOptimize}
          </Button>
        </div>
      </header>

      <section data-testid="audit-figures" className="mt-6 grid grid-cols-2 gap-4 xl:grid-cols-4">
        {figures.map((figure) => (
          <div key={figure.caption} className="rounded-2xl border border-slate-200 bg-white p-4">
            <p className="text-xs font-bold uppercase tracking-wide text-slate-400">{figure.label}</p>
            <p className="mt-1 text-2xl font-extrabold text-slate-900">{figure.value}</p>
            <p className="text-xs text-slate-500">{figure.caption}</p>
          </div>
        ))}
      </section>

      {shown && score && (
        <>
          <section className="mt-6 grid gap-4 lg:grid-cols-[280px_1fr]">
            <div className="flex flex-col items-center gap-3 rounded-2xl border border-slate-200 bg-white p-5">
              <p className="flex w-full items-center justify-between text-sm font-bold text-slate-800">
                {text.seoAudit.overallScore}
                <span className="rounded bg-emerald-100 px-1.5 py-0.5 text-[10px] font-bold text-emerald-700">{labels.liveScore}</span>
              </p>
              <ScoreDonut score={score.totalScore} radius={42} size={150} track="#f1f5f9" transition="stroke-dashoffset 0.8s ease">
                <span className="text-3xl font-extrabold text-slate-900">{score.totalScore}</span>
                <span className="text-xs font-semibold text-slate-400">/ 100</span>
              </ScoreDonut>
              <span className={`rounded-full px-3 py-1 text-xs font-bold ${bandColours[band].badge}`}>{bandLabel}</span>
              <p className="text-center text-sm text-slate-600">
                {labels.articleLabel} <strong className="text-slate-900">{shown.title}</strong>
              </p>
              <p className="text-sm text-slate-600">
                {formatText(labels.keywordLabel, { keyword: shown.focusKeyword || labels.noKeywordShort })}
              </p>
              <Button tone="dark" onClick={onBack} className="w-full rounded-xl py-2 text-sm font-bold">
                {labels.openInWorkspace}
              </Button>
            </div>
            <div className="rounded-2xl border border-slate-200 bg-white p-5">
              <p className="flex flex-wrap items-center justify-between gap-2 text-sm font-bold text-slate-800">
                {labels.matrixTitle}
                <span className="text-xs font-semibold text-slate-500">
                  {formatText(labels.matrixPassed, {
                    passed: score.checklist.filter((item) => item.passed).length,
                    total: score.checklist.length,
                  })}
                </span>
              </p>
              {[
                { heading: text.seoAudit.onPageGroup, ids: criterionGroups.onPage },
                { heading: text.seoAudit.contentGroup, ids: criterionGroups.content },
                { heading: text.seoAudit.densityGroup, ids: criterionGroups.density },
              ].map((group) => (
                <div key={group.heading} className="mt-4">
                  <p className="mb-2 text-xs font-bold uppercase tracking-wide text-slate-500">{group.heading}</p>
                  <div className="grid gap-2 md:grid-cols-2">
                    {groupItems(score.checklist, group.ids).map((item) => (
                      <CheckCard key={item.id} item={item} language={language} />
                    ))}
                  </div>
                  {group.ids === criterionGroups.density && score.keywordSpellings && (
                    <div className="mt-2">
                      <KeywordSpellings
                        spellings={score.keywordSpellings}
                        language={language}
                        onUnify={onChangeContent && onCheckpoint ? () => void unifySpelling() : undefined}
                      />
                    </div>
                  )}
                </div>
              ))}
              {/* Advice outside the total, under the nine rules. */}
              <div data-testid="audit-link-advice" className="mt-5 border-t border-slate-100 pt-4">
                <p className="mb-1 text-xs font-bold uppercase tracking-wide text-slate-500">
                  {formatMessage({ code: 'seo.linksGroup' }, language)}
                </p>
                <p className="mb-2 text-[11px] text-slate-400">{formatMessage({ code: 'seo.linksGroupNote' }, language)}</p>
                <div className="grid gap-2 md:grid-cols-2">
                  {score.advice.map((entry) => (
                    <AdviceCard key={entry.id} advice={entry} labels={text.seoPanel} language={language} />
                  ))}
                </div>
                {onChangeContent && (
                  <div className="mt-3">
                    <LinkSuggestionList suggestions={suggestions} language={language} onInsert={insertLink} />
                  </div>
                )}
              </div>
            </div>
          </section>

          <section className="mt-6 rounded-2xl border border-slate-200 bg-white p-5">
            <p className="text-sm font-bold text-slate-800">{text.seoAudit.recommendationsTitle}</p>
            <div className="mt-3 grid gap-3 md:grid-cols-2">
              {recommendations(labels, shown.focusKeyword).map((card) => (
                <div key={card.heading} className="rounded-xl bg-indigo-50/60 p-4">
                  <p className="text-sm font-bold text-indigo-900">{card.heading}</p>
                  <p className="mt-1 text-xs leading-relaxed text-slate-600">{card.text}</p>
                </div>
              ))}
            </div>
          </section>
        </>
      )}
    </main>
  );
}

function CheckCard({ item, language }: { item: SeoCheckItem; language: string }) {
  return (
    <div
      className={`flex gap-2.5 rounded-xl border p-3 ${item.passed ? 'border-emerald-200 bg-emerald-50/60' : 'border-rose-200 bg-rose-50/60'}`}
    >
      <span
        className={`mt-0.5 flex h-5 w-5 shrink-0 items-center justify-center rounded-full text-white ${item.passed ? 'bg-emerald-500' : 'bg-rose-500'}`}
      >
        {item.passed ? <Check size={12} /> : <X size={12} />}
      </span>
      <div className="min-w-0">
        <p className="flex items-start justify-between gap-2 text-xs font-bold text-slate-800">
          <span>{formatMessage(item.title, language)}</span>
          <span className={`shrink-0 whitespace-nowrap ${item.passed ? 'text-emerald-700' : 'text-rose-700'}`}>
            {pointsBadge(item, language)}
          </span>
        </p>
        <p className="mt-0.5 text-[11px] leading-snug text-slate-600">{formatMessage(item.feedback, language)}</p>
      </div>
    </div>
  );
}

const adviceLook: Record<SeoAdvice['status'], { card: string; mark: string; badge: string }> = {
  passed: { card: 'border-emerald-200 bg-emerald-50/60', mark: 'bg-emerald-500', badge: 'text-emerald-700' },
  failed: { card: 'border-rose-200 bg-rose-50/60', mark: 'bg-rose-500', badge: 'text-rose-700' },
  notApplicable: { card: 'border-slate-200 bg-slate-50', mark: 'bg-slate-300', badge: 'text-slate-500' },
};

function AdviceCard({ advice, labels, language }: { advice: SeoAdvice; labels: Dictionary['seoPanel']; language: string }) {
  const look = adviceLook[advice.status];
  return (
    <div
      data-testid={`audit-advice-${advice.id}`}
      data-status={advice.status}
      className={`flex gap-2.5 rounded-xl border p-3 ${look.card}`}
    >
      <span className={`mt-0.5 flex h-5 w-5 shrink-0 items-center justify-center rounded-full text-white ${look.mark}`}>
        {advice.status === 'passed' ? <Check size={12} /> : advice.status === 'failed' ? <X size={12} /> : <Minus size={12} />}
      </span>
      <div className="min-w-0">
        <p className="flex items-start justify-between gap-2 text-xs font-bold text-slate-800">
          <span>{formatMessage(advice.title, language)}</span>
          <span className={`shrink-0 whitespace-nowrap ${look.badge}`}>{adviceStatusLabel(advice, labels, language)}</span>
        </p>
        <p className="mt-0.5 text-[11px] leading-snug text-slate-600">{formatMessage(advice.feedback, language)}</p>
      </div>
    </div>
  );
}

function recommendations(labels: Dictionary['auditPage'], focusKeyword: string) {
  return [
    { heading: labels.tip1Heading, text: formatText(labels.tip1Text, { keyword: focusKeyword || labels.tip1Keyword }) },
    { heading: labels.tip2Heading, text: labels.tip2Text },
    { heading: labels.tip3Heading, text: labels.tip3Text },
    { heading: labels.tip4Heading, text: labels.tip4Text },
  ];
}
