import { useCallback, useRef, useState } from 'react';
import { withLatestCallbacks } from '../ui/withLatestCallbacks';
import {
  Check,
  ChevronDown,
  Clock,
  CloudDownload,
  Copy,
  Download,
  FileDown,
  Layers,
  Menu,
  MoreHorizontal,
  Send,
  Settings,
  Sparkles,
  Upload,
} from 'lucide-react';
import { geminiModelCatalogue, modelLabel } from '../ai/modelCatalogue';
import { useLanguage, useText } from '../i18n/language';
import { formatMessage, noticeText } from '../i18n/messages';
import { SaveStatusBadge } from '../persistence/SaveStatusLabel';
import type { SaveStatusSource } from '../persistence/useProjectSession';
import { Button } from '../ui/Button';
import { MenuDivider, MenuItem } from '../ui/MenuItem';
import { showOpenFromWordPress } from '../publish/OpenFromWordPressDialog';
import { useDismiss } from '../ui/useDismiss';

export type WorkspaceTab = 'all' | 'editor';

export interface TopBarActions {
  toggleOutline(): void;
  openHistory(): void;
  chooseTab(tab: WorkspaceTab): void;
  deleteActive(): void;
  chooseModel(id: string): void;
  openSettings(): void;
  autoWrite(): void;
  openRepurpose(): void;
  openPublish(): void;
  // The menu stays open, showing the running export, until it ends; false when
  // the article had nothing to export (the menu then stays open).
  exportDocx(): boolean | Promise<boolean>;
  copyMarkdown(): void;
  exportBackup(): void;
  importBackup(): void;
}

interface WorkspaceTopBarProps {
  tab: WorkspaceTab;
  outlineCollapsed: boolean;
  modelId: string;
  relayInUse: boolean;
  saveStatus: SaveStatusSource;
  aiWriting: boolean;
  exportRunning: boolean;
  copied: boolean;
  hasContent: boolean;
  actions: TopBarActions;
}

// Typing changes none of its inputs; its callbacks reach it through stand-ins.
export const WorkspaceTopBar = withLatestCallbacks(
  function WorkspaceTopBar(props: WorkspaceTopBarProps) {
    const text = useText();
    const language = useLanguage();
    const { tab, outlineCollapsed, modelId, relayInUse, saveStatus, aiWriting, exportRunning, copied, hasContent, actions } = props;
    const [moreOpen, setMoreOpen] = useState(false);
    const [modelOpen, setModelOpen] = useState(false);
    const moreButton = useRef<HTMLButtonElement>(null);
    const moreMenu = useRef<HTMLDivElement>(null);
    const modelButton = useRef<HTMLButtonElement>(null);
    const modelMenu = useRef<HTMLDivElement>(null);
    const closeMore = useCallback(() => setMoreOpen(false), []);
    const closeModel = useCallback(() => setModelOpen(false), []);
    useDismiss(moreOpen, closeMore, moreButton, moreMenu);
    useDismiss(modelOpen, closeModel, modelButton, modelMenu);

    const run =
      (action: () => void, keepOpen = false) =>
      () => {
        action();
        if (!keepOpen) setMoreOpen(false);
      };
    const tabClass = (active: boolean) =>
      `flex items-center gap-1.5 whitespace-nowrap rounded-lg px-2.5 py-1.5 text-xs font-bold ${active ? 'bg-white text-slate-900 shadow-sm' : 'text-slate-500 hover:text-slate-800'}`;

    return (
      // Every label stays: where the bar is too narrow for them in one row, the right group wraps
      // to a second row. Only the save status, which the canvas footer also shows, gives way, by the
      // bar's own width (a container query), as the sidebar takes its share of the window first.
      // Above the columns (z-30) for its menus, and so a paint layer of its own, which a keystroke in
      // the editor does not paint again.
      <header
        data-testid="workspace-top-bar"
        className="@container relative z-30 flex min-h-14 shrink-0 flex-wrap items-center justify-between gap-x-2 gap-y-1.5 border-b border-slate-200 bg-white px-3 py-2"
      >
        <div className="flex shrink-0 items-center gap-1.5">
          <button
            type="button"
            data-testid="btn-topbar-toggle-outline"
            title={outlineCollapsed ? text.workspace.expandOutline : text.workspace.collapseOutline}
            onClick={actions.toggleOutline}
            className="flex items-center gap-1.5 rounded-lg px-2 py-1.5 text-xs font-bold text-slate-600 hover:bg-slate-100"
          >
            <Menu size={16} /> <span className="whitespace-nowrap">{text.workspace.outlineAndIntent}</span>
          </button>
          <button
            type="button"
            title={text.workspace.history}
            aria-label={text.workspace.history}
            onClick={actions.openHistory}
            className="rounded-lg p-2 text-slate-500 hover:bg-slate-100"
          >
            <Clock size={16} />
          </button>
          <div className="flex items-center gap-1 rounded-xl bg-slate-100 p-1">
            <div
              data-testid="tab-all"
              role="button"
              tabIndex={0}
              onClick={() => actions.chooseTab('all')}
              onKeyDown={(event) => event.key === 'Enter' && actions.chooseTab('all')}
              className={tabClass(tab === 'all')}
            >
              Quillora
              <button
                type="button"
                aria-label={text.common.delete}
                onClick={(event) => {
                  event.stopPropagation();
                  actions.deleteActive();
                }}
                className="rounded px-1 text-slate-400 hover:bg-slate-200 hover:text-red-600"
              >
                ✕
              </button>
            </div>
            <button
              type="button"
              data-testid="tab-editor"
              title={text.topBar.focusMode}
              onClick={() => actions.chooseTab('editor')}
              className={tabClass(tab === 'editor')}
            >
              ✏️ <span>{text.workspace.editor}</span>
            </button>
          </div>
        </div>

        <div className="ml-auto flex shrink-0 items-center gap-1.5">
          <div className="relative">
            <button
              ref={modelButton}
              type="button"
              data-testid="btn-model-picker"
              disabled={relayInUse}
              title={
                relayInUse ? text.topBar.modelByAdmin : `${text.workspace.selectAiModel}: ${noticeText(modelLabel(modelId), language)}`
              }
              onClick={() => setModelOpen((open) => !open)}
              className="flex items-center gap-1.5 rounded-full border border-indigo-200 bg-indigo-50 px-2.5 py-1.5 text-xs font-bold text-indigo-700 hover:bg-indigo-100 disabled:cursor-default disabled:opacity-80"
            >
              <Sparkles size={13} />
              <span className="max-w-36 truncate">{relayInUse ? 'AI Talvera' : noticeText(modelLabel(modelId), language)}</span>
              {!relayInUse && <ChevronDown size={13} />}
            </button>
            {modelOpen && !relayInUse && (
              <div
                ref={modelMenu}
                role="menu"
                className="absolute right-0 top-10 z-40 w-72 rounded-2xl border border-slate-200 bg-white p-2 shadow-xl"
              >
                <p className="px-3 py-2 text-xs font-bold uppercase tracking-wide text-slate-400">{text.workspace.selectAiModel}</p>
                {geminiModelCatalogue
                  .filter((entry) => entry.id !== 'custom')
                  .map((entry) => (
                    <MenuItem
                      key={entry.id}
                      testId={`model-option-${entry.id}`}
                      onClick={() => {
                        actions.chooseModel(entry.id);
                        setModelOpen(false);
                      }}
                    >
                      <span className="flex-1">{noticeText(entry.name, language)}</span>
                      {entry.id === modelId && <Check size={15} className="text-indigo-600" />}
                    </MenuItem>
                  ))}
                <MenuDivider />
                <MenuItem
                  onClick={() => {
                    setModelOpen(false);
                    actions.openSettings();
                  }}
                >
                  <Settings size={15} /> {text.workspace.manageApi}
                </MenuItem>
              </div>
            )}
          </div>

          <div className="hidden @min-[72rem]:block">
            <SaveStatusBadge source={saveStatus} />
          </div>

          <button
            type="button"
            data-testid="btn-topbar-ai-write"
            disabled={aiWriting}
            title={text.topBar.autoWriteTitle}
            onClick={actions.autoWrite}
            className="flex items-center gap-1.5 whitespace-nowrap rounded-xl bg-gradient-to-r from-indigo-600 to-violet-600 px-2.5 py-2 text-xs font-bold text-white shadow-md shadow-indigo-200 hover:from-indigo-500 hover:to-violet-500 disabled:opacity-60"
          >
            {aiWriting ? text.topBar.writing : text.topBar.autoWrite}
          </button>
          <button
            type="button"
            data-testid="btn-topbar-repurpose"
            title={text.topBar.repurposeTitle}
            onClick={actions.openRepurpose}
            className="flex items-center gap-1.5 whitespace-nowrap rounded-xl border border-slate-200 px-2.5 py-2 text-xs font-bold text-slate-700 hover:bg-slate-50"
          >
            <Layers size={14} /> <span>{text.topBar.repurpose}</span>
          </button>
          <Button
            tone="dark"
            testId="btn-topbar-publish"
            title={text.topBar.publishTitle}
            onClick={actions.openPublish}
            className="flex items-center gap-1.5 whitespace-nowrap rounded-xl px-2.5 py-2 text-xs font-bold"
          >
            <Send size={14} /> <span>{text.topBar.publish}</span>
          </Button>
          <div className="relative">
            <button
              ref={moreButton}
              type="button"
              data-testid="btn-topbar-more"
              title={text.workspace.moreOptions}
              aria-label={text.workspace.moreOptions}
              onClick={() => setMoreOpen((open) => !open)}
              className="rounded-xl p-2 text-slate-500 hover:bg-slate-100"
            >
              <MoreHorizontal size={18} />
            </button>
            {moreOpen && (
              <div
                ref={moreMenu}
                role="menu"
                className="absolute right-0 top-11 z-40 w-80 rounded-2xl border border-slate-200 bg-white p-2 shadow-xl"
              >
                <MenuItem testId="menu-item-ai-write" disabled={aiWriting} onClick={run(actions.autoWrite)}>
                  <Sparkles size={15} className="text-indigo-600" /> {aiWriting ? text.workspace.aiWriting : text.workspace.aiAutoWrite}
                </MenuItem>
                <MenuItem testId="menu-item-repurpose" onClick={run(actions.openRepurpose)}>
                  <Layers size={15} /> {text.topBar.menuRepurpose}
                </MenuItem>
                <MenuItem testId="menu-item-publish-cms" onClick={run(actions.openPublish)}>
                  <Send size={15} /> {text.topBar.menuPublish}
                </MenuItem>
                <MenuItem testId="btn-open-from-wordpress" onClick={run(showOpenFromWordPress)}>
                  <CloudDownload size={15} /> {formatMessage({ code: 'page.wpOpenButton' }, language)}
                </MenuItem>
                <MenuItem
                  testId="menu-item-export-docx"
                  disabled={exportRunning}
                  onClick={() => void Promise.resolve(actions.exportDocx()).then((exported) => exported && setMoreOpen(false))}
                >
                  <FileDown size={15} /> {exportRunning ? text.topBar.exporting : text.workspace.exportDocx}
                </MenuItem>
                <MenuItem testId="menu-item-copy-markdown" onClick={run(actions.copyMarkdown, !hasContent)}>
                  {copied ? <Check size={15} className="text-emerald-600" /> : <Copy size={15} />}{' '}
                  {copied ? text.common.copied : text.workspace.copyMarkdown}
                </MenuItem>
                <MenuItem testId="menu-item-export-backup" onClick={run(actions.exportBackup)}>
                  <Download size={15} /> {text.workspace.backupJson}
                </MenuItem>
                <MenuItem testId="menu-item-import-backup" onClick={run(actions.importBackup)}>
                  <Upload size={15} /> {text.workspace.restoreJson}
                </MenuItem>
                <MenuDivider />
                <MenuItem testId="menu-item-settings" onClick={run(actions.openSettings)}>
                  <Settings size={15} /> {text.workspace.manageApi}
                </MenuItem>
              </div>
            )}
          </div>
        </div>
      </header>
    );
  },
  ['actions'],
);
