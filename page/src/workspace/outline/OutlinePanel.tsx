import { useState } from 'react';
import { Check, ChevronsLeft, ChevronsRight, Plus, RefreshCw, X } from 'lucide-react';
import { formatText } from '../../i18n/formatText';
import { useLanguage, useText } from '../../i18n/language';
import { noticeText } from '../../i18n/messages';
import type { Article } from '../../model/types';
import { IconButton } from '../../ui/IconButton';
import { sameBesidesBody } from '../../ui/sameBesidesBody';
import { withLatestCallbacks } from '../../ui/withLatestCallbacks';
import { addOutlineSection, addTargetKeyword, removeTargetKeyword, searchIntentText } from './outlineEdits';

interface OutlinePanelProps {
  article: Article;
  collapsed: boolean;
  onCollapsedChange: (collapsed: boolean) => void;
  patch: (patch: Partial<Article>) => void;
  outlineGenerating: boolean;
  onGenerateOutline: () => void;
  aiWriting: boolean;
  onAutoWrite: () => void;
}

export const OutlinePanel = withLatestCallbacks(
  function OutlinePanel(props: OutlinePanelProps) {
    const dictionary = useText();
    const language = useLanguage();
    const { article, collapsed, onCollapsedChange, patch, outlineGenerating, onGenerateOutline, aiWriting, onAutoWrite } = props;
    const [selected, setSelected] = useState<number | null>(0);
    const [keywordOpen, setKeywordOpen] = useState(false);
    const [keywordText, setKeywordText] = useState('');
    const [sectionOpen, setSectionOpen] = useState(false);
    const [sectionText, setSectionText] = useState('');
    const sections = article.outline?.outline ?? [];

    if (collapsed) {
      return (
        <aside
          data-testid="outline-collapsed-strip"
          title={dictionary.outline.expandStrip}
          onClick={() => onCollapsedChange(false)}
          className="flex w-12 shrink-0 cursor-pointer flex-col items-center gap-3 border-r border-slate-200 bg-white py-4 hover:bg-slate-50"
        >
          <IconButton testId="btn-expand-outline" title={dictionary.outline.expand} icon={<ChevronsRight size={16} />} />
          <span className="text-[11px] font-bold uppercase tracking-widest text-slate-400 [writing-mode:vertical-rl]">
            {dictionary.outline.stripLabel}
          </span>
          <span className="rounded-full bg-indigo-100 px-2 py-0.5 text-[11px] font-bold text-indigo-700">{sections.length}</span>
        </aside>
      );
    }

    const confirmKeyword = () => {
      const result = addTargetKeyword(article, keywordText);
      if (result.kind === 'ignored') return;
      if (result.patch) patch(result.patch);
      setKeywordText('');
      setKeywordOpen(false);
    };
    const confirmSection = () => {
      patch({ outline: addOutlineSection(article, sectionText) });
      setSelected(sections.length);
      setSectionText('');
      setSectionOpen(false);
    };
    const label = 'text-[11px] font-bold uppercase tracking-wide text-slate-500';

    return (
      // `isolate`: a paint layer of its own, which a keystroke in the editor does not paint again.
      <aside
        data-testid="outline-workspace-panel"
        className="isolate flex w-72 min-w-[12.5rem] shrink flex-col border-r border-slate-200 bg-white 2xl:w-80"
      >
        <header className="flex items-center justify-between border-b border-slate-100 px-4 py-3">
          <h2 className="text-sm font-extrabold text-slate-900">{dictionary.outline.title}</h2>
          <IconButton
            testId="btn-collapse-outline"
            title={dictionary.outline.collapse}
            onClick={() => onCollapsedChange(true)}
            icon={<ChevronsLeft size={16} />}
          />
        </header>

        <div className="flex flex-1 flex-col gap-5 overflow-y-auto px-4 py-4">
          <section className="flex flex-col gap-2">
            <div className="flex flex-wrap items-center gap-1.5">
              <span className={label}>{dictionary.outline.focusKeyword}</span>
              <span className="rounded bg-indigo-100 px-1.5 py-0.5 text-[10px] font-bold text-indigo-700">
                {dictionary.outline.seoCore}
              </span>
              {article.focusKeyword.trim() !== '' && (
                <span className="rounded bg-emerald-100 px-1.5 py-0.5 text-[10px] font-bold text-emerald-700">
                  {dictionary.outline.entered}
                </span>
              )}
            </div>
            <input
              data-testid="input-focus-keyword"
              value={article.focusKeyword}
              onChange={(event) => patch({ focusKeyword: event.target.value })}
              placeholder={dictionary.outline.focusKeywordPlaceholder}
              className="rounded-xl border border-slate-200 px-3 py-2 text-sm text-slate-800 outline-none focus:border-indigo-400 focus:ring-2 focus:ring-indigo-100"
            />
          </section>

          <section className="flex flex-col gap-2">
            <div className="flex items-center gap-1.5">
              <span className={label}>{dictionary.outline.searchIntent}</span>
              <span className="rounded bg-sky-100 px-1.5 py-0.5 text-[10px] font-bold text-sky-700">
                {dictionary.outline.informational}
              </span>
            </div>
            <p className="rounded-xl bg-slate-50 px-3 py-2 text-xs leading-relaxed text-slate-600">
              {noticeText(searchIntentText(article), language)}
            </p>
          </section>

          <section className="flex flex-col gap-2">
            <div className="flex items-center justify-between">
              <span className={label}>{dictionary.outline.targetKeywords}</span>
              <span className="text-[11px] font-semibold text-slate-400">
                {formatText(dictionary.outline.keywordCount, { count: article.lsiKeywords.length })}
              </span>
            </div>
            <div className="flex flex-wrap gap-1.5">
              {article.lsiKeywords.length === 0 && <span className="text-xs text-slate-400">{dictionary.outline.noKeywords}</span>}
              {article.lsiKeywords.map((keyword, index) => (
                <span
                  key={`${keyword}-${index}`}
                  data-testid={`keyword-tag-${keyword}`}
                  className="flex items-center gap-1 rounded-lg bg-slate-100 px-2 py-1 text-xs font-medium text-slate-700"
                >
                  {keyword}
                  <button
                    type="button"
                    data-testid={`btn-remove-keyword-${keyword}`}
                    title={formatText(dictionary.outline.removeKeyword, { keyword })}
                    onClick={() => patch(removeTargetKeyword(article, keyword))}
                    className="text-slate-400 hover:text-red-600"
                  >
                    <X size={12} />
                  </button>
                </span>
              ))}
            </div>
            {keywordOpen ? (
              <div className="flex items-center gap-1.5">
                <input
                  data-testid="input-new-keyword"
                  autoFocus
                  value={keywordText}
                  onChange={(event) => setKeywordText(event.target.value)}
                  onKeyDown={(event) => {
                    if (event.key === 'Enter') confirmKeyword();
                    if (event.key === 'Escape') setKeywordOpen(false);
                  }}
                  placeholder={dictionary.outline.keywordPlaceholder}
                  className="min-w-0 flex-1 rounded-lg border border-slate-200 px-2 py-1.5 text-xs outline-none focus:border-indigo-400"
                />
                <button
                  type="button"
                  data-testid="btn-confirm-keyword"
                  title={dictionary.outline.confirmKeyword}
                  onClick={confirmKeyword}
                  className="rounded-lg bg-indigo-600 p-1.5 text-white hover:bg-indigo-700"
                >
                  <Check size={14} />
                </button>
                <IconButton title={dictionary.outline.cancel} onClick={() => setKeywordOpen(false)} icon="✕" />
              </div>
            ) : (
              <button
                type="button"
                data-testid="btn-add-keyword"
                onClick={() => setKeywordOpen(true)}
                className="flex w-fit items-center gap-1 text-xs font-semibold text-indigo-600 hover:text-indigo-800"
              >
                <Plus size={13} /> {dictionary.outline.addKeyword}
              </button>
            )}
          </section>

          <section className="flex flex-col gap-2">
            <div className="flex items-center justify-between">
              <span className={label}>{dictionary.outline.suggestedOutline}</span>
              <button
                type="button"
                data-testid="btn-reload-outline"
                title={dictionary.outline.regenerate}
                disabled={outlineGenerating}
                onClick={onGenerateOutline}
                className="rounded-lg p-1.5 text-indigo-600 hover:bg-indigo-50 disabled:opacity-60"
              >
                <RefreshCw size={15} className={outlineGenerating ? 'animate-spin' : ''} />
              </button>
            </div>
            {sections.length === 0 ? (
              <div className="rounded-xl border border-dashed border-slate-300 px-3 py-4 text-center">
                <p className="text-sm font-semibold text-slate-600">{dictionary.outline.emptyTitle}</p>
                <p className="mt-1 text-xs leading-relaxed text-slate-400">
                  {dictionary.outline.emptyBefore} <RefreshCw size={11} className="inline" /> {dictionary.outline.emptyAfter}
                </p>
              </div>
            ) : (
              <ol className="flex flex-col gap-2">
                {sections.map((section, index) => (
                  <li key={index}>
                    <button
                      type="button"
                      data-testid={`outline-section-${index}`}
                      onClick={() => setSelected((current) => (current === index ? null : index))}
                      aria-pressed={selected === index}
                      className={`w-full rounded-xl border px-3 py-2.5 text-left ${selected === index ? 'border-indigo-300 bg-indigo-50' : 'border-slate-200 hover:bg-slate-50'}`}
                    >
                      <p className="flex gap-2 text-sm font-semibold text-slate-800">
                        <span className="text-indigo-500">{index + 1}.</span>
                        <span className={section.level === 3 ? 'pl-2' : ''}>{section.heading.replace(/^#+\s*/, '')}</span>
                      </p>
                      {section.keyPoints.length > 0 && (
                        <ul
                          className={`mt-1 list-disc pl-8 text-xs leading-relaxed ${selected === index ? 'text-slate-600' : 'text-slate-400'}`}
                        >
                          {section.keyPoints.map((point, pointIndex) => (
                            <li key={pointIndex}>{point}</li>
                          ))}
                        </ul>
                      )}
                    </button>
                  </li>
                ))}
              </ol>
            )}
            {sectionOpen && (
              <div className="flex flex-col gap-2 rounded-xl border border-indigo-200 bg-indigo-50/50 p-3">
                <p className="text-xs font-bold text-slate-700">{dictionary.outline.newSectionTitle}</p>
                <input
                  data-testid="input-new-section-title"
                  autoFocus
                  value={sectionText}
                  onChange={(event) => setSectionText(event.target.value)}
                  onKeyDown={(event) => {
                    if (event.key === 'Enter') confirmSection();
                    if (event.key === 'Escape') setSectionOpen(false);
                  }}
                  placeholder={dictionary.outline.sectionPlaceholder}
                  className="rounded-lg border border-slate-200 bg-white px-2 py-1.5 text-xs outline-none focus:border-indigo-400"
                />
                <div className="flex justify-end gap-2">
                  <button
                    type="button"
                    onClick={() => setSectionOpen(false)}
                    className="rounded-lg px-3 py-1.5 text-xs font-semibold text-slate-600 hover:bg-white"
                  >
                    {dictionary.outline.cancel}
                  </button>
                  <button
                    type="button"
                    data-testid="btn-confirm-add-section"
                    onClick={confirmSection}
                    className="rounded-lg bg-indigo-600 px-3 py-1.5 text-xs font-bold text-white hover:bg-indigo-700"
                  >
                    {dictionary.outline.addItem}
                  </button>
                </div>
              </div>
            )}
          </section>
        </div>

        <footer className="flex flex-col gap-2 border-t border-slate-100 p-4">
          {sections.length > 0 && (
            <button
              type="button"
              data-testid="btn-outline-ai-write"
              disabled={aiWriting}
              onClick={onAutoWrite}
              className="flex items-center justify-center gap-2 rounded-xl bg-gradient-to-r from-indigo-600 to-violet-600 px-3 py-2.5 text-sm font-bold text-white shadow-md shadow-indigo-200 disabled:opacity-60"
            >
              {aiWriting ? dictionary.outline.writingFromOutline : dictionary.outline.writeFromOutline}
            </button>
          )}
          <button
            type="button"
            data-testid="btn-add-section"
            onClick={() => setSectionOpen(true)}
            className={`flex items-center justify-center gap-2 rounded-xl px-3 py-2.5 text-sm font-bold ${
              sections.length === 0
                ? 'bg-indigo-600 text-white hover:bg-indigo-700'
                : 'border border-slate-200 text-slate-700 hover:bg-slate-50'
            }`}
          >
            <Plus size={15} /> {dictionary.outline.addSection}
          </button>
        </footer>
      </aside>
    );
  },
  ['onCollapsedChange', 'patch', 'onGenerateOutline', 'onAutoWrite'],
  sameBesidesBody,
);
