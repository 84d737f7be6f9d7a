import { memo, useCallback, useState, type ReactNode } from 'react';
import { IconButton } from '../ui/IconButton';
import { withLatestCallbacks } from '../ui/withLatestCallbacks';
import { AlertTriangle, BarChart3, Check, ChevronDown, ChevronsLeft, ChevronsRight } from 'lucide-react';
import type { LinkSuggestion, SeoAdvice, SeoCheckItem, SeoMessage, SeoScoreResult } from '../engine';
import type { Dictionary } from '../i18n/dictionary';
import { useLanguage, useText } from '../i18n/language';
import { formatMessage } from '../i18n/messages';
import { adviceStatusClass, adviceStatusLabel, LinkSuggestionList } from './LinkSuggestionList';
import { KeywordSpellings, spellingsLine } from './KeywordSpellings';
import { LiveDot } from './LiveDot';
import { ScoreDonut } from './ScoreDonut';
import { bandColours, bandLines, criterionGroups, groupItems, scoreBand } from './scorePresentation';

type SectionName = 'onpage' | 'content' | 'readability' | 'density' | 'links';

interface SeoAuditorPanelProps {
  score: SeoScoreResult | null;
  collapsed: boolean;
  onToggle: () => void;
  onOpenDetails: () => void;
  onPublish: () => void;
  // Internal links suggested from the library, and what links one of them.
  suggestions?: readonly LinkSuggestion[];
  onInsertLink?: (id: string) => void;
  // Writes every occurrence of the keyword as the focus keyword is written.
  onUnifySpelling?: () => void;
}

const noSuggestions: readonly LinkSuggestion[] = [];

export const SeoAuditorPanel = withLatestCallbacks(
  function SeoAuditorPanel({
    score,
    collapsed,
    onToggle,
    onOpenDetails,
    onPublish,
    suggestions = noSuggestions,
    onInsertLink,
    onUnifySpelling,
  }: SeoAuditorPanelProps) {
    const dictionary = useText();
    const language = useLanguage();
    const [openSection, setOpenSection] = useState<SectionName | null>(null);
    const toggle = useCallback((name: SectionName) => setOpenSection((current) => (current === name ? null : name)), []);
    const total = score?.totalScore ?? 0;
    const band = scoreBand(total);
    const checklist = score?.checklist ?? [];
    const labels = dictionary.seoPanel;

    if (collapsed) {
      return (
        <aside
          data-testid="seo-collapsed-strip"
          title={labels.expandStrip}
          onClick={onToggle}
          className="flex w-12 shrink-0 cursor-pointer flex-col items-center justify-between border-l border-slate-200 bg-white py-4 hover:bg-slate-50"
        >
          <div className="flex flex-col items-center gap-3">
            <IconButton testId="btn-expand-seo" title={labels.expand} icon={<ChevronsLeft size={16} />} />
            <BarChart3 size={16} className="text-indigo-500" />
          </div>
          <div className="flex flex-col items-center gap-2">
            <span className="text-[11px] font-bold uppercase tracking-widest text-slate-400">{labels.stripLabel}</span>
            <span className={`rounded-full px-2 py-0.5 text-[11px] font-bold ${bandColours[band].badge}`}>{total}</span>
          </div>
        </aside>
      );
    }

    const onPage = groupItems(checklist, criterionGroups.onPage);
    const content = groupItems(checklist, criterionGroups.content);
    const density = groupItems(checklist, criterionGroups.density);
    const spellings = score?.keywordSpellings ?? [];
    const advice = score?.advice ?? [];
    const applicable = advice.filter((entry) => entry.status !== 'notApplicable');
    const advicePassed = applicable.filter((entry) => entry.status === 'passed').length;
    const h1Passed = checklist.find((item) => item.id === 'HEADING_H1')?.passed ?? false;
    // What an open section's lines show; a closed one shows none of them.
    const shownLines = (name: SectionName, items: SeoCheckItem[], withFeedback = false) =>
      openSection === name
        ? items
            .map(
              (item) =>
                `${item.id} ${item.passed} ${formatMessage(item.title, language)} ${withFeedback ? formatMessage(item.feedback, language) : ''}`,
            )
            .join('\n')
        : '';

    // Contained: the figures a keystroke changes lay out and paint the panel alone.
    return (
      <aside
        id="seo-auditor-panel"
        data-testid="seo-auditor-panel"
        className="flex w-64 min-w-52 shrink flex-col border-l border-slate-200 bg-white 2xl:w-80 [contain:content]"
      >
        <PanelHeader labels={labels} onToggle={onToggle} />
        <div className="flex flex-1 flex-col gap-4 overflow-y-auto px-4 py-4">
          {/* On a narrow column the words go under the donut. */}
          <div className="flex flex-wrap items-center gap-x-4 gap-y-2">
            <PanelDonut total={total} />
            <div className="min-w-24 flex-1">
              <p className={`text-base font-extrabold ${bandColours[band].text}`}>{bandLines[band].label}</p>
              <p className="text-xs text-slate-500">{bandLines[band].line}</p>
              <button
                type="button"
                data-testid="btn-view-seo-details"
                onClick={onOpenDetails}
                className="mt-2 whitespace-nowrap rounded-lg bg-slate-100 px-2.5 py-1 text-xs font-bold text-slate-700 hover:bg-slate-200"
              >
                {labels.viewDetails}
              </button>
            </div>
          </div>

          <div className="flex flex-col gap-2">
            <Section
              testId="btn-toggle-seo-onpage"
              title={labels.onPage}
              passed={count(onPage)}
              total={onPage.length || 4}
              mark={count(onPage) > 0 ? 'ok' : 'none'}
              open={openSection === 'onpage'}
              name="onpage"
              onToggle={toggle}
              shown={shownLines('onpage', onPage)}
              language={language}
            >
              <ItemLines items={onPage} labels={labels} language={language} failLabel={labels.failed} failClass="text-rose-600" />
            </Section>
            <Section
              testId="btn-toggle-seo-content"
              title={labels.content}
              passed={count(content)}
              total={content.length || 3}
              mark={count(content) > 0 ? 'ok' : 'none'}
              open={openSection === 'content'}
              name="content"
              onToggle={toggle}
              shown={shownLines('content', content)}
              language={language}
            >
              <ItemLines items={content} labels={labels} language={language} failLabel={labels.failed} failClass="text-rose-600" />
            </Section>
            <Section
              testId="btn-toggle-seo-readability"
              title={labels.readability}
              passed={h1Passed ? 1 : 0}
              total={1}
              mark="ok"
              open={openSection === 'readability'}
              name="readability"
              onToggle={toggle}
              shown=""
              language={language}
            >
              <FixedLine label={labels.paragraphLength} value={labels.passed} />
              <FixedLine label={labels.headingStructure} value={labels.optimal} />
            </Section>
            <Section
              testId="btn-toggle-seo-density"
              title={labels.density}
              passed={count(density)}
              total={density.length || 2}
              mark={count(density) > 0 ? 'ok' : 'warning'}
              open={openSection === 'density'}
              name="density"
              onToggle={toggle}
              shown={
                shownLines('density', density, true) +
                (openSection === 'density' && spellings.length > 0 ? `\n${spellingsLine(spellings, language)}` : '')
              }
              language={language}
            >
              <ItemLines
                items={density}
                labels={labels}
                language={language}
                failLabel={labels.needsWork}
                failClass="text-amber-600"
                withFeedback
              />
              {spellings.length > 0 && <KeywordSpellings spellings={spellings} language={language} onUnify={onUnifySpelling} />}
            </Section>
          </div>

          {/* Advice outside the 0-100 total: a group of its own under the nine rules. */}
          <div data-testid="seo-link-advice" className="flex flex-col gap-2">
            <Section
              testId="btn-toggle-seo-links"
              title={formatMessage({ code: 'seo.linksGroup' }, language)}
              passed={advicePassed}
              total={applicable.length}
              mark={advicePassed > 0 ? 'ok' : 'warning'}
              open={openSection === 'links'}
              name="links"
              onToggle={toggle}
              shown={
                openSection === 'links'
                  ? advice.map((entry) => `${entry.id} ${entry.status} ${formatMessage(entry.feedback, language)}`).join('\n')
                  : ''
              }
              language={language}
            >
              <p className="text-[11px] text-slate-400">{formatMessage({ code: 'seo.linksGroupNote' }, language)}</p>
              <AdviceLines advice={advice} labels={labels} language={language} />
            </Section>
            {onInsertLink && <LinkSuggestionList suggestions={suggestions} language={language} onInsert={onInsertLink} />}
          </div>

          <PanelAdvice labels={labels} onPublish={onPublish} />
        </div>
      </aside>
    );
  },
  ['onToggle', 'onOpenDetails', 'onPublish', 'onInsertLink'],
  sameScoreShown,
);

// Each keystroke brings a new score object; the panel re-renders only when what it shows differs.
function sameScoreShown(previous: SeoAuditorPanelProps, next: SeoAuditorPanelProps): boolean {
  const same = (left: SeoScoreResult | null, right: SeoScoreResult | null) =>
    left === right ||
    (left !== null &&
      right !== null &&
      left.totalScore === right.totalScore &&
      sameEntries(left.checklist, right.checklist) &&
      sameEntries(left.advice, right.advice));
  const keys = new Set([...Object.keys(previous), ...Object.keys(next)]) as Set<keyof SeoAuditorPanelProps>;
  return [...keys].every((key) => (key === 'score' ? same(previous.score, next.score) : previous[key] === next[key]));
}

function sameEntries<Entry extends SeoCheckItem | SeoAdvice>(left: readonly Entry[], right: readonly Entry[]): boolean {
  return (
    left.length === right.length &&
    left.every((entry, index) => {
      const other = right[index]!;
      return (Object.keys(entry) as Array<keyof Entry>).every((key) => {
        const mine = entry[key];
        const theirs = other[key];
        // The title and the feedback are messages, new objects on every score: compared by content.
        return (
          mine === theirs ||
          (typeof mine === 'object' && typeof theirs === 'object' && sameMessage(mine as SeoMessage, theirs as SeoMessage))
        );
      });
    })
  );
}

// The engine's messages carry flat string parameters, in the order it writes them.
function sameMessage(left: SeoMessage, right: SeoMessage): boolean {
  if (left.code !== right.code) return false;
  if (left.params === undefined || right.params === undefined) return left.params === right.params;
  const names = Object.keys(left.params);
  return names.length === Object.keys(right.params).length && names.every((name) => left.params![name] === right.params![name]);
}

type PanelLabels = Dictionary['seoPanel'];

// The parts that show no figure, memoised: a keystroke that changes the score
// renders the figures alone.
const PanelHeader = memo(function PanelHeader({ labels, onToggle }: { labels: PanelLabels; onToggle: () => void }) {
  return (
    <header className="flex items-center justify-between border-b border-slate-100 px-4 py-3">
      <h2 className="flex items-center gap-2 text-sm font-extrabold text-slate-900">
        <BarChart3 size={16} className="text-indigo-500" /> {labels.title}
        <span className="flex items-center gap-1 rounded-full bg-emerald-50 px-2 py-0.5 text-[10px] font-bold text-emerald-700">
          <LiveDot /> {labels.live}
        </span>
      </h2>
      <IconButton testId="btn-collapse-seo" title={labels.collapse} onClick={onToggle} icon={<ChevronsRight size={16} />} />
    </header>
  );
});

const PanelAdvice = memo(function PanelAdvice({ labels, onPublish }: { labels: PanelLabels; onPublish: () => void }) {
  return (
    <>
      <div className="rounded-xl border border-slate-200 bg-slate-50 p-3">
        <p className="mb-2 text-xs font-bold text-slate-700">{labels.quickSuggestions}</p>
        <p className="flex gap-2 text-xs leading-relaxed text-slate-600">
          <span className="mt-1.5 h-1.5 w-1.5 shrink-0 rounded-full bg-amber-400" /> {labels.suggestionH2}
        </p>
        <p className="mt-1.5 flex gap-2 text-xs leading-relaxed text-slate-600">
          <span className="mt-1.5 h-1.5 w-1.5 shrink-0 rounded-full bg-emerald-500" /> {labels.suggestionDensity}
        </p>
      </div>

      <div className="rounded-xl bg-slate-900 p-4 text-white">
        <div className="flex items-center gap-3">
          <span className="flex h-9 w-9 items-center justify-center rounded-full bg-slate-700 text-sm font-extrabold">W</span>
          <div>
            <p className="text-sm font-bold">{labels.wordPressTitle}</p>
            <p className="text-xs text-slate-400">{labels.wordPressLine}</p>
          </div>
        </div>
        <button
          type="button"
          data-testid="btn-wordpress-publish"
          onClick={onPublish}
          className="mt-3 w-full rounded-lg bg-indigo-500 py-2 text-xs font-bold hover:bg-indigo-400"
        >
          {labels.wordPressButton}
        </button>
      </div>
    </>
  );
});

const count = (items: SeoCheckItem[]) => items.filter((item) => item.passed).length;

// The donut and its figure change only with the total.
const PanelDonut = memo(function PanelDonut({ total }: { total: number }) {
  return (
    <ScoreDonut score={total} radius={38} size={104} transition="stroke-dashoffset 700ms ease-out, stroke 700ms ease-out">
      <span data-testid="seo-donut-score" className="text-2xl font-extrabold text-slate-900">
        {total}
      </span>
      <span className="text-[10px] font-semibold text-slate-400">/100</span>
    </ScoreDonut>
  );
});

interface SectionProps {
  testId: string;
  name: SectionName;
  title: string;
  passed: number;
  total: number;
  mark: 'ok' | 'none' | 'warning';
  open: boolean;
  onToggle: (name: SectionName) => void;
  // What its lines show, as text: the lines (its children) are new elements on
  // every render, so the memo compares this instead of them.
  shown: string;
  // The lines' language, which `shown` does not carry.
  language: string;
  children: ReactNode;
}

// Typing changes a section only when one of its figures or shown lines changes.
const Section = memo(
  function Section({ testId, name, title, passed, total, mark, open, onToggle, children }: SectionProps) {
    return (
      <div className="rounded-xl border border-slate-200">
        <button
          type="button"
          data-testid={testId}
          onClick={() => onToggle(name)}
          aria-expanded={open}
          className="flex w-full items-center gap-2 px-3 py-2.5 text-left"
        >
          {mark === 'warning' ? (
            <span className="flex h-5 w-5 items-center justify-center rounded-full bg-amber-100 text-amber-600">
              <AlertTriangle size={11} />
            </span>
          ) : (
            <span
              className={`flex h-5 w-5 items-center justify-center rounded-full ${mark === 'ok' ? 'bg-emerald-500 text-white' : 'bg-slate-200 text-slate-500'}`}
            >
              <Check size={11} />
            </span>
          )}
          <span className="flex-1 text-xs font-bold text-slate-800">{title}</span>
          <span className="text-xs font-semibold text-slate-500">
            {passed}/{total}
          </span>
          <ChevronDown size={14} className={`text-slate-400 transition-transform ${open ? 'rotate-180' : ''}`} />
        </button>
        {open && <div className="flex flex-col gap-2 border-t border-slate-100 px-3 py-2.5">{children}</div>}
      </div>
    );
  },
  (previous, next) =>
    (Object.keys(next) as Array<keyof SectionProps>).every((key) => key === 'children' || previous[key] === next[key]),
);

interface ItemLinesProps {
  items: SeoCheckItem[];
  labels: Dictionary['seoPanel'];
  language: string;
  failLabel: string;
  failClass: string;
  withFeedback?: boolean;
}

function ItemLines({ items, labels, language, failLabel, failClass, withFeedback = false }: ItemLinesProps) {
  return items.map((item) => (
    <div key={item.id} className="text-xs">
      <p className="flex items-center justify-between gap-2">
        <span className="truncate text-slate-700">{formatMessage(item.title, language)}</span>
        <span className={`shrink-0 font-bold ${item.passed ? 'text-emerald-600' : failClass}`}>
          {item.passed ? labels.passed : failLabel}
        </span>
      </p>
      {withFeedback && <p className="mt-0.5 text-[11px] leading-snug text-slate-500">{formatMessage(item.feedback, language)}</p>}
    </div>
  ));
}

function AdviceLines({ advice, labels, language }: { advice: SeoAdvice[]; labels: PanelLabels; language: string }) {
  return advice.map((entry) => (
    <div key={entry.id} data-testid={`seo-advice-${entry.id}`} data-status={entry.status} className="text-xs">
      <p className="flex items-start justify-between gap-2">
        {/* Wrapped, not cut: two of the titles begin alike. */}
        <span className="min-w-0 text-slate-700">{formatMessage(entry.title, language)}</span>
        <span className={`shrink-0 font-bold ${adviceStatusClass[entry.status]}`}>{adviceStatusLabel(entry, labels, language)}</span>
      </p>
      <p className="mt-0.5 text-[11px] leading-snug text-slate-500">{formatMessage(entry.feedback, language)}</p>
    </div>
  ));
}

function FixedLine({ label, value }: { label: string; value: string }) {
  return (
    <p className="flex items-center justify-between text-xs">
      <span className="text-slate-700">{label}</span>
      <span className="font-bold text-emerald-600">{value}</span>
    </p>
  );
}
