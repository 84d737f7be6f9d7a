// My Articles: every article with its live SEO score and word count, searchable,
// filterable and sortable, with the per-row actions and the backup buttons.
import { memo, useCallback, useEffect, useMemo, useRef, useState } from 'react';
import {
  CheckCircle2,
  Copy,
  Download,
  FileDown,
  FileSearch,
  FolderOpen,
  Loader2,
  PenLine,
  Plus,
  Search,
  Trash2,
  Upload,
} from 'lucide-react';
import type { Dictionary } from '../../i18n/dictionary';
import { useLanguage, useText } from '../../i18n/language';
import { useLocalizedDialogue } from '../../i18n/localizedDialogue';
import { noticeText, type Notice } from '../../i18n/messages';
import type { Article } from '../../model/types';
import { exportArticleDocx } from '../../docx/exportArticleDocx';
import { wordExportSources } from './wordExportSources';
import { Button } from '../../ui/Button';
import { OpenFromWordPressButton } from '../../publish/OpenFromWordPressDialog';
import { useRowWindow } from './useRowWindow';
import { figuresOf } from './articleFigures';
import { matchingRows, sortedRows, type ScoreFilter, type SortKey, type ScoredArticle } from './visibleRows';

const toastMs = 5000;

interface ArticlesPageProps {
  articles: Article[];
  activeId: string | null;
  onSelect: (id: string) => void;
  onNew: () => void;
  onDelete: (id: string) => void;
  onDuplicate: (article: Article) => void;
  onExportBackup: () => void;
  onImportBackup: (backupText: string) => void;
  onOpenWorkspace: () => void;
}

const filterColours: Record<ScoreFilter, string> = {
  all: 'bg-slate-900 text-white border-slate-900',
  high: 'bg-emerald-600 text-white border-emerald-600',
  med: 'bg-indigo-600 text-white border-indigo-600',
  low: 'bg-amber-500 text-white border-amber-500',
};

function badgeClass(score: number): string {
  if (score >= 80) return 'bg-emerald-50 text-emerald-700 border-emerald-200';
  if (score >= 60) return 'bg-indigo-50 text-indigo-700 border-indigo-200';
  return 'bg-amber-50 text-amber-700 border-amber-200';
}
function dotClass(score: number): string {
  if (score >= 80) return 'bg-emerald-500';
  if (score >= 60) return 'bg-indigo-500';
  return 'bg-amber-500';
}

export function ArticlesPage(props: ArticlesPageProps) {
  const { articles, activeId } = props;
  const text = useText();
  const language = useLanguage();
  const dialogue = useLocalizedDialogue();
  const [search, setSearch] = useState('');
  const [filter, setFilter] = useState<ScoreFilter>('all');
  const [sort, setSort] = useState<SortKey>('updated');
  const [exportingId, setExportingId] = useState<string | null>(null);
  // A new object per export, so that the same file exported again shows its toast for 5 seconds anew.
  const [toast, setToast] = useState<{ text: Notice } | null>(null);

  // Scores and word counts follow the article list only, never the search text;
  // only an article that changed is scored again.
  const scored = useMemo<ScoredArticle[]>(() => articles.map((article) => ({ article, ...figuresOf(article) })), [articles]);
  const figures = useMemo(() => {
    const total = scored.reduce((sum, row) => sum + row.score, 0);
    return {
      count: scored.length,
      mean: scored.length === 0 ? 0 : Math.round(total / scored.length),
      words: scored.reduce((sum, row) => sum + row.words, 0),
    };
  }, [scored]);
  const sorted = useMemo(() => sortedRows(scored, sort), [scored, sort]);
  const rows = useMemo(() => matchingRows(sorted, search, filter), [sorted, search, filter]);
  const drawn = useRowWindow(rows.length);

  useEffect(() => {
    if (toast === null) return;
    const timer = setTimeout(() => setToast(null), toastMs);
    return () => clearTimeout(timer);
  }, [toast]);

  const numbers = useMemo(() => new Intl.NumberFormat(), []);
  const dates = useMemo(
    () => new Intl.DateTimeFormat(language === 'en' ? 'en-US' : 'vi-VN', { month: 'short', day: 'numeric', year: 'numeric' }),
    [language],
  );

  // Stable, so that a keystroke in the search box re-renders no row that stays.
  const { onSelect, onOpenWorkspace, onDelete } = props;
  const open = useCallback(
    (id: string) => {
      onSelect(id);
      onOpenWorkspace();
    },
    [onSelect, onOpenWorkspace],
  );
  const exportRow = useCallback(
    (article: Article) =>
      void exportArticleDocx(
        article,
        'list',
        {
          alert: (message) => void dialogue.alert(message),
          busy: (on) => setExportingId(on ? article.id : null),
          exported: (message) => setToast({ text: message }),
        },
        wordExportSources(),
      ),
    [dialogue],
  );
  const confirmDelete = text.common.confirmDelete;
  const remove = useCallback(
    async (id: string) => {
      if (await dialogue.confirm(confirmDelete)) onDelete(id);
    },
    [confirmDelete, onDelete, dialogue],
  );
  const filters: Array<[ScoreFilter, string]> = [
    ['all', text.articles.filterAll],
    ['high', text.articles.filterHighSeo],
    ['med', text.articles.filterMedSeo],
    ['low', text.articles.filterLowSeo],
  ];

  return (
    <main data-testid="page-my-articles" className="relative flex h-full flex-col gap-5 overflow-y-auto bg-slate-50 p-4 lg:p-8">
      <Header text={text} onExportBackup={props.onExportBackup} onNew={props.onNew} onImportBackup={props.onImportBackup} />

      <Figures text={text} figures={figures} numbers={numbers} />

      <section className="flex flex-wrap items-center gap-3 rounded-2xl border border-slate-200 bg-white p-3">
        <label className="flex min-w-56 flex-1 items-center gap-2 rounded-xl border border-slate-200 px-3 py-2 focus-within:border-indigo-400">
          {searchIcon}
          <input
            data-testid="input-articles-search"
            value={search}
            placeholder={text.articles.searchPlaceholder}
            aria-label={text.common.search}
            onChange={(event) => setSearch(event.target.value)}
            className="w-full bg-transparent text-sm outline-none"
          />
        </label>
        <div className="flex flex-wrap gap-1.5">
          {filters.map(([value, label]) => (
            <button
              key={value}
              type="button"
              data-testid={`filter-${value}`}
              aria-pressed={filter === value}
              onClick={() => setFilter(value)}
              className={`whitespace-nowrap rounded-xl border px-3 py-1.5 text-xs font-bold ${filter === value ? filterColours[value] : 'border-slate-200 bg-white text-slate-600 hover:bg-slate-50'}`}
            >
              {label}
            </button>
          ))}
        </div>
        <select
          data-testid="select-articles-sort"
          aria-label={text.library.sortLabel}
          value={sort}
          onChange={(event) => setSort(event.target.value as SortKey)}
          className="rounded-xl border border-slate-200 bg-white px-3 py-2 text-sm font-semibold text-slate-700"
        >
          <option value="updated">{text.library.sortUpdated}</option>
          <option value="score">{text.library.sortScore}</option>
          <option value="words">{text.library.sortWords}</option>
          <option value="title">{text.library.sortTitle}</option>
        </select>
      </section>

      {rows.length === 0 ? (
        <section
          data-testid="articles-empty"
          className="flex flex-col items-center gap-3 rounded-2xl border border-dashed border-slate-300 bg-white py-14 text-center"
        >
          <FileSearch size={36} className="text-slate-300" />
          <p className="text-sm font-semibold text-slate-600">{text.articles.emptySearch}</p>
          <Button
            tone="dark"
            testId="btn-articles-reset-filters"
            onClick={() => {
              setSearch('');
              setFilter('all');
            }}
            className="rounded-xl px-4 py-2 text-sm font-bold"
          >
            {text.library.resetFilters}
          </Button>
        </section>
      ) : (
        <section ref={drawn.scrollerRef} className="overflow-x-auto rounded-2xl border border-slate-200 bg-white">
          {/* The columns after the title are as wide as their longest value in
              either language; narrower than that, the box scrolls sideways. Below
              the large breakpoint the cells pad less and the row actions stand two
              by two, so the whole table fits the smallest window. */}
          <table className="w-full table-fixed text-left text-sm lg:min-w-[840px]">
            <thead className="bg-slate-50 text-xs font-bold uppercase tracking-wide text-slate-500">
              <tr>
                <th className="px-3 py-3 lg:px-4">{text.articles.colTitle}</th>
                <th className="w-[15%] px-3 py-3 lg:px-4">{text.articles.colKeyword}</th>
                <th className="w-[6.5rem] px-3 py-3 lg:w-28 lg:px-4">{text.articles.colSeo}</th>
                <th className="w-[6.5rem] px-3 py-3 lg:w-28 lg:px-4">{text.articles.colWords}</th>
                <th className="w-32 px-3 py-3 lg:w-36 lg:px-4">{text.articles.colUpdated}</th>
                <th className="sticky right-0 w-24 bg-slate-50 px-3 py-3 text-right lg:w-44 lg:px-4">{text.articles.colActions}</th>
              </tr>
            </thead>
            <tbody ref={drawn.bodyRef} className="divide-y divide-slate-100">
              {drawn.before > 0 && <Spacer height={drawn.before} />}
              {/* Keyed by place in the window, not by article: a keystroke that
                  changes which articles are drawn refills the same rows instead
                  of building new ones, and a scrolled row moves to the other end. */}
              {rows.slice(drawn.start, drawn.end).map((row, index) => (
                <ArticleRow
                  key={(drawn.start + index) % (drawn.end - drawn.start)}
                  row={row}
                  text={text}
                  active={row.article.id === activeId}
                  exporting={exportingId === row.article.id}
                  numbers={numbers}
                  dates={dates}
                  onOpen={open}
                  onExport={exportRow}
                  onDuplicate={props.onDuplicate}
                  onDelete={remove}
                />
              ))}
              {drawn.after > 0 && <Spacer height={drawn.after} />}
            </tbody>
          </table>
        </section>
      )}

      {toast !== null && (
        <div
          data-testid="toast-export-word-success"
          role="status"
          className="fixed bottom-6 right-6 z-50 flex max-w-md items-start gap-3 rounded-2xl border border-emerald-200 bg-white p-4 text-sm text-slate-700 shadow-2xl"
        >
          <CheckCircle2 size={20} className="shrink-0 text-emerald-600" />
          <span className="min-w-0 [overflow-wrap:anywhere]">{noticeText(toast.text, language)}</span>
        </div>
      )}
    </main>
  );
}

interface ArticleRowProps {
  row: ScoredArticle;
  text: Dictionary;
  active: boolean;
  exporting: boolean;
  numbers: Intl.NumberFormat;
  dates: Intl.DateTimeFormat;
  onOpen: (id: string) => void;
  onExport: (article: Article) => void;
  onDuplicate: (article: Article) => void;
  onDelete: (id: string) => void;
}

const iconButton = 'rounded-lg p-2 text-slate-500 hover:bg-slate-100 hover:text-slate-900 disabled:opacity-60';

// One element each for every row: a row refilled with another article leaves its icons alone.
const rowIcons = {
  open: <PenLine size={16} />,
  exporting: <Loader2 size={16} className="animate-spin" />,
  export: <FileDown size={16} />,
  duplicate: <Copy size={16} />,
  remove: <Trash2 size={16} />,
};

const ArticleRow = memo(function ArticleRow({
  row,
  text,
  active,
  exporting,
  numbers,
  dates,
  onOpen,
  onExport,
  onDuplicate,
  onDelete,
}: ArticleRowProps) {
  const { article, score, words } = row;
  const exportLabel = exporting ? text.library.exporting : `${text.articles.colActions} Word (.docx)`;
  return (
    <tr
      data-row
      data-testid={`article-row-${article.id}`}
      aria-current={active ? 'true' : undefined}
      className={`group ${active ? 'bg-indigo-50' : 'hover:bg-slate-50'}`}
    >
      <td className="px-3 py-3 lg:px-4">
        <button
          type="button"
          onClick={() => onOpen(article.id)}
          className="block max-w-full truncate text-left font-bold text-slate-900 hover:text-indigo-700"
        >
          {article.title || text.library.untitled}
        </button>
        <p className="mt-0.5 truncate text-xs text-slate-500">{article.metaDescription || text.library.noMeta}</p>
      </td>
      <td className="truncate px-3 py-3 text-xs font-semibold text-slate-600 lg:px-4">
        #{article.focusKeyword || text.library.noKeyword}
      </td>
      <td className="px-3 py-3 lg:px-4">
        <span
          className={`inline-flex items-center gap-1.5 whitespace-nowrap rounded-full border px-2.5 py-1 text-xs font-bold ${badgeClass(score)}`}
        >
          <span className={`h-1.5 w-1.5 rounded-full ${dotClass(score)}`} />
          {score}/100
        </span>
      </td>
      <td className="whitespace-nowrap px-3 py-3 text-slate-700 lg:px-4">
        {numbers.format(words)}
        {text.library.words}
      </td>
      <td className="whitespace-nowrap px-3 py-3 text-slate-500 lg:px-4">
        {dates.format(new Date(article.updatedAt || article.createdAt || Date.now()))}
      </td>
      {/* Stays in sight when a narrow window scrolls the table sideways. */}
      <td className={`sticky right-0 px-3 py-3 lg:px-4 ${active ? 'bg-indigo-50' : 'bg-white group-hover:bg-slate-50'}`}>
        <div className="grid grid-cols-2 justify-end gap-0.5 lg:flex">
          <button
            type="button"
            data-testid={`btn-edit-article-${article.id}`}
            title={text.articles.openInEditor}
            aria-label={text.articles.openInEditor}
            onClick={() => onOpen(article.id)}
            className={iconButton}
          >
            {rowIcons.open}
          </button>
          <button
            type="button"
            data-testid={`btn-export-word-${article.id}`}
            title={exportLabel}
            aria-label={exportLabel}
            disabled={exporting}
            onClick={() => onExport(article)}
            className={iconButton}
          >
            {exporting ? rowIcons.exporting : rowIcons.export}
          </button>
          <button
            type="button"
            data-testid={`btn-duplicate-article-${article.id}`}
            title={text.articles.duplicateArticle}
            aria-label={text.articles.duplicateArticle}
            onClick={() => onDuplicate(article)}
            className={iconButton}
          >
            {rowIcons.duplicate}
          </button>
          <button
            type="button"
            data-testid={`btn-delete-article-${article.id}`}
            title={text.articles.deleteArticle}
            aria-label={text.articles.deleteArticle}
            onClick={() => onDelete(article.id)}
            className={`${iconButton} hover:text-red-600`}
          >
            {rowIcons.remove}
          </button>
        </div>
      </td>
    </tr>
  );
});

const searchIcon = <Search size={16} className="text-slate-400" />;
const headerButton =
  'flex items-center gap-2 whitespace-nowrap rounded-xl border border-slate-200 bg-white px-3.5 py-2 text-sm font-semibold text-slate-700 hover:bg-slate-50';

interface HeaderProps {
  text: Dictionary;
  onExportBackup: () => void;
  onNew: () => void;
  onImportBackup: (backupText: string) => void;
}

// Memoised with the figures: a search keystroke re-renders neither.
const Header = memo(function Header({ text, onExportBackup, onNew, onImportBackup }: HeaderProps) {
  const picker = useRef<HTMLInputElement>(null);
  const onPicked = async (file: File | undefined) => {
    const backupText = file ? await file.text() : null;
    // Cleared so that choosing the same file again still reports a change.
    if (picker.current) picker.current.value = '';
    if (backupText !== null) onImportBackup(backupText);
  };
  return (
    <header className="flex flex-wrap items-start justify-between gap-4">
      <div className="flex items-start gap-3">
        <div className="rounded-2xl bg-indigo-100 p-3 text-indigo-700">
          <FolderOpen size={22} />
        </div>
        <div>
          <h1 className="text-2xl font-extrabold text-slate-900">{text.articles.pageTitle}</h1>
          <p className="mt-1 text-sm text-slate-500">{text.articles.pageSubtitle}</p>
        </div>
      </div>
      <div className="flex flex-wrap items-center gap-2">
        <button
          type="button"
          data-testid="btn-articles-export-json"
          title={text.library.backupTooltip}
          onClick={onExportBackup}
          className={headerButton}
        >
          <Download size={16} /> {text.articles.backupData}
        </button>
        <button
          type="button"
          data-testid="btn-articles-import-json"
          title={text.library.restoreTooltip}
          onClick={() => picker.current?.click()}
          className={headerButton}
        >
          <Upload size={16} /> {text.articles.restoreData}
        </button>
        <OpenFromWordPressButton className={headerButton} />
        <Button
          tone="primary"
          testId="btn-articles-new"
          onClick={onNew}
          className="flex items-center gap-2 whitespace-nowrap rounded-xl px-4 py-2 text-sm font-bold shadow-md shadow-indigo-200"
        >
          <Plus size={16} /> {text.articles.createNew}
        </Button>
        <input
          ref={picker}
          data-testid="input-articles-import-file"
          type="file"
          accept=".json"
          hidden
          onChange={(event) => void onPicked(event.target.files?.[0])}
        />
      </div>
    </header>
  );
});

const Figures = memo(function Figures({
  text,
  figures,
  numbers,
}: {
  text: Dictionary;
  figures: { count: number; mean: number; words: number };
  numbers: Intl.NumberFormat;
}) {
  return (
    <section className="grid grid-cols-3 gap-4">
      <Figure label={text.articles.totalArticles} value={numbers.format(figures.count)} testId="figure-total-articles" />
      <Figure label={text.articles.avgSeoScore} value={`${figures.mean}/100`} testId="figure-avg-score" tone="text-emerald-600" />
      <Figure label={text.articles.totalWords} value={numbers.format(figures.words)} testId="figure-total-words" />
    </section>
  );
});

// Stands for the rows above or below the drawn ones.
function Spacer({ height }: { height: number }) {
  return (
    <tr aria-hidden="true">
      <td colSpan={6} style={{ height, padding: 0 }} />
    </tr>
  );
}

function Figure({ label, value, testId, tone = 'text-slate-900' }: { label: string; value: string; testId: string; tone?: string }) {
  return (
    <div className="rounded-2xl border border-slate-200 bg-white p-4">
      <p className="text-xs font-bold uppercase tracking-wide text-slate-500">{label}</p>
      <p data-testid={testId} className={`mt-1 text-2xl font-extrabold ${tone}`}>
        {value}
      </p>
    </div>
  );
}
