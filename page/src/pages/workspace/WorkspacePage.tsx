// The writing workspace: the top bar over the outline column, the editor canvas
// and the SEO auditor column, with the two AI workflows.
import { useCallback, useMemo, useRef, useState } from 'react';
import { PenLine } from 'lucide-react';
import { isRelayProvider } from '../../ai/relayClient';
import { useText } from '../../i18n/language';
import { exportArticleDocx } from '../../docx/exportArticleDocx';
import { wordExportSources } from '../library/wordExportSources';
import { useLocalizedDialogue } from '../../i18n/localizedDialogue';
import { ScoreColumn } from '../../seo/ScoreColumn';
import { WorkspaceTopBar, type WorkspaceTab } from '../../workspace/WorkspaceTopBar';
import { EditorCanvas } from '../../workspace/editor/EditorCanvas';
import { updateActiveArticle } from '../../model/library';
import type { AppSettings, Article } from '../../model/types';
import { autoWriteArticle, generateOutline, type WorkflowContext, type WriteProgress } from '../../workspace/outline/aiWorkflows';
import { OutlinePanel } from '../../workspace/outline/OutlinePanel';
import type { ProjectSession } from '../../persistence/projectSession';
import type { ProjectStore } from '../../persistence/projectStore';
import { SaveHistoryDialog } from '../../persistence/SaveHistoryDialog';
import { liveArticle, useLiveArticle } from '../../persistence/useProjectSession';
import { Button } from '../../ui/Button';
import { ErrorBoundary } from '../../ui/ErrorBoundary';
import { sameBesidesBody } from '../../ui/sameBesidesBody';
import { withLatestCallbacks } from '../../ui/withLatestCallbacks';
import { WritingProgress } from '../../workspace/WritingProgress';

interface WorkspacePageProps {
  session: ProjectSession;
  store: ProjectStore;
  article: Article | undefined;
  libraryCount: number;
  settings: AppSettings;
  onCreate: () => void;
  onDelete: (id: string) => void;
  onRestore: (articles: Article[]) => void;
  onOpenSettings: () => void;
  onExportBackup: () => void;
  onImportBackup: () => void;
  onUnavailable: (title: string) => void;
  onOpenRepurpose: () => void;
  onOpenPublish: () => void;
}

// Typing in the body re-renders none of the workspace but what shows the body
// (the canvas's footer, the score column), which read it live from the session;
// `article` here may be of an earlier keystroke.
export const WorkspacePage = withLatestCallbacks(
  function WorkspacePage(props: WorkspacePageProps) {
    const { session, store, article, libraryCount, settings } = props;
    const text = useText();
    const dialogue = useLocalizedDialogue();
    const [tab, setTab] = useState<WorkspaceTab>('all');
    const [outlineCollapsed, setOutlineCollapsed] = useState(false);
    const [seoCollapsed, setSeoCollapsed] = useState(false);
    const [aiWriting, setAiWriting] = useState(false);
    const [outlineGenerating, setOutlineGenerating] = useState(false);
    const [progress, setProgress] = useState<WriteProgress | null>(null);
    const [copied, setCopied] = useState(false);
    const [historyOpen, setHistoryOpen] = useState(false);
    const [detailsOpen, setDetailsOpen] = useState(false);
    const [exporting, setExporting] = useState(false);
    // The provider is chosen in the settings; the workspace mounts anew on each visit.
    const [relayInUse] = useState(isRelayProvider);
    const copiedTimer = useRef<ReturnType<typeof setTimeout>>(undefined);

    const patchArticle = useCallback(
      (id: string, patch: Partial<Article>) => session.setData((data) => updateActiveArticle(data, id, patch)),
      [session],
    );
    const activeId = article?.id;
    const patchActive = useCallback(
      (patch: Partial<Article>) => activeId !== undefined && patchArticle(activeId, patch),
      [activeId, patchArticle],
    );

    const workflows = useMemo<WorkflowContext>(
      () => ({
        library: () => session.data,
        patchArticle,
        checkpoint: () => session.checkpoint(),
        rotateKey: (nextIndex, nextKey) =>
          session.setSettings((current) => ({ ...current, activeKeyIndex: nextIndex, geminiApiKey: nextKey })),
        openSettings: props.onOpenSettings,
        alert: dialogue.alert,
        confirm: dialogue.confirm,
      }),
      [session, patchArticle, props.onOpenSettings, dialogue],
    );

    const setWriting = useCallback(
      (on: boolean) => {
        session.aiBusy = on;
        setAiWriting(on);
      },
      [session],
    );
    const autoWrite = useCallback(
      () => autoWriteArticle(workflows, activeId, setWriting, setProgress),
      [workflows, activeId, setWriting],
    );
    const makeOutline = useCallback(() => generateOutline(workflows, activeId, setOutlineGenerating), [workflows, activeId]);

    const hasContent = useLiveArticle(session, activeId, (live) => Boolean(live?.content));

    const copyMarkdown = useCallback(async () => {
      const content = liveArticle(session, activeId)?.content;
      if (!content) return;
      try {
        await navigator.clipboard.writeText(content);
        setCopied(true);
        clearTimeout(copiedTimer.current);
        copiedTimer.current = setTimeout(() => setCopied(false), 2000);
      } catch {
        await dialogue.alert(text.topBar.copyFailed);
      }
    }, [session, activeId, text, dialogue]);

    const exportDocx = useCallback(
      () =>
        exportArticleDocx(
          liveArticle(session, activeId),
          'workspace',
          { alert: (message) => void dialogue.alert(message), busy: setExporting },
          wordExportSources(),
        ),
      [session, activeId, dialogue],
    );

    const chooseTab = (next: WorkspaceTab) => {
      setTab(next);
      setOutlineCollapsed(next === 'editor');
      setSeoCollapsed(next === 'editor');
    };

    return (
      <div className="flex h-full flex-col">
        <WorkspaceTopBar
          tab={tab}
          outlineCollapsed={outlineCollapsed}
          modelId={settings.geminiModel}
          relayInUse={relayInUse}
          saveStatus={session}
          aiWriting={aiWriting}
          exportRunning={exporting}
          copied={copied}
          hasContent={hasContent}
          actions={{
            toggleOutline: () => setOutlineCollapsed((collapsed) => !collapsed),
            openHistory: () => setHistoryOpen(true),
            chooseTab,
            deleteActive: () => article && libraryCount > 1 && props.onDelete(article.id),
            chooseModel: (id) => session.setSettings((current) => ({ ...current, geminiModel: id })),
            openSettings: props.onOpenSettings,
            autoWrite,
            openRepurpose: props.onOpenRepurpose,
            openPublish: props.onOpenPublish,
            exportDocx,
            copyMarkdown,
            exportBackup: props.onExportBackup,
            importBackup: props.onImportBackup,
          }}
        />
        {progress && <WritingProgress progress={progress} />}
        {article ? (
          <div className="flex min-h-0 flex-1 gap-0 bg-slate-100">
            <OutlinePanel
              article={article}
              collapsed={outlineCollapsed}
              onCollapsedChange={setOutlineCollapsed}
              patch={patchActive}
              outlineGenerating={outlineGenerating}
              onGenerateOutline={makeOutline}
              aiWriting={aiWriting}
              onAutoWrite={autoWrite}
            />
            {/* The canvas keeps a readable width: on a narrow window the side columns give way to it. */}
            <div className="flex min-w-[20.5rem] flex-1 p-2 lg:p-4">
              <EditorCanvas
                key={article.id}
                article={article}
                session={session}
                patch={patchActive}
                onAutoWrite={autoWrite}
                aiWriting={aiWriting}
              />
            </div>
            <ScoreColumn
              session={session}
              article={article}
              collapsed={seoCollapsed}
              onToggle={() => setSeoCollapsed((collapsed) => !collapsed)}
              detailsOpen={detailsOpen}
              onOpenDetails={() => setDetailsOpen(true)}
              onCloseDetails={() => setDetailsOpen(false)}
              onPublish={props.onOpenPublish}
            />
          </div>
        ) : (
          <div className="flex flex-1 items-center justify-center bg-slate-100 p-8">
            <div className="flex flex-col items-center gap-4 rounded-3xl bg-white px-12 py-10 text-center shadow-sm">
              <PenLine size={32} className="text-slate-300" />
              <p className="text-base font-bold text-slate-700">{text.workspace.noArticleSelected}</p>
              <Button
                tone="primary"
                testId="btn-create-first-article"
                onClick={props.onCreate}
                className="rounded-xl px-4 py-2.5 text-sm font-bold"
              >
                {/* The label begins with its own "+". */}
                {text.workspace.createNewArticle}
              </Button>
            </div>
          </div>
        )}
        {historyOpen && (
          <ErrorBoundary language={settings.language} onClose={() => setHistoryOpen(false)}>
            <SaveHistoryDialog
              readHistory={() => store.history()}
              checkpoint={() => session.checkpoint()}
              restore={props.onRestore}
              onClose={() => setHistoryOpen(false)}
            />
          </ErrorBoundary>
        )}
      </div>
    );
  },
  [
    'onCreate',
    'onDelete',
    'onRestore',
    'onOpenSettings',
    'onExportBackup',
    'onImportBackup',
    'onUnavailable',
    'onOpenRepurpose',
    'onOpenPublish',
  ],
  sameBesidesBody,
);
