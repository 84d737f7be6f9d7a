// The main window once the library is open: the sidebar and one of five pages.
// Screen state lives here and is forgotten on restart.
import { memo, useCallback, useEffect, useMemo, useRef, useState, type RefObject } from 'react';
import { dictionaryFor } from '../i18n/dictionary';
import { dialogLabels } from '../i18n/dialogLabels';
import { LanguageProvider } from '../i18n/language';
import { localizedDialogue } from '../i18n/localizedDialogue';
import { rememberLanguage } from '../i18n/rememberedLanguage';
import { setInterfaceLanguage, setSpellChecking } from '../host/commands';
import { AboutPage } from '../pages/about/AboutPage';
import { ArticlesPage } from '../pages/library/ArticlesPage';
import { RepurposeDialog } from '../repurpose/RepurposeDialog';
import { useRepurpose } from '../repurpose/useRepurpose';
import { SettingsPage } from '../pages/settings/SettingsPage';
import { SeoAuditPage } from '../pages/seo/SeoAuditPage';
import { settingsStore } from '../settings/settingsStore';
import {
  activeArticle,
  createBlankArticle,
  deleteArticle,
  duplicateArticle,
  mergeImportedArticles,
  resetToSample,
  updateActiveArticle,
} from '../model/library';
import type { AppSettings, Article, HaravanArticleLink, WordPressPostLink, WordPressPostOptions } from '../model/types';
import type { RemotePost } from '../engine';
import { exportBackup, importBackup } from '../persistence/backupTransfer';
import { ProjectSession } from '../persistence/projectSession';
import type { LoadResult, ProjectStore } from '../persistence/projectStore';
import { StorageNotice } from '../persistence/StorageNotice';
import { useLeaveProtection } from '../persistence/useLeaveProtection';
import { useProjectSession } from '../persistence/useProjectSession';
import { WorkspacePage } from '../pages/workspace/WorkspacePage';
import { PublishModal } from '../publish/PublishModal';
import { OpenFromWordPressDialog } from '../publish/OpenFromWordPressDialog';
import { openPostInLibrary, openSiteVersion, withLink } from '../publish/wordpressPosts';
import { withShopLink } from '../publish/haravanArticles';
import { useDialogs } from '../ui/useDialogs';
import { ErrorBoundary } from '../ui/ErrorBoundary';
import { KeyRotationToast } from './KeyRotationToast';
import { Sidebar, type PageName } from './Sidebar';
import { UnavailableDialog } from './UnavailableDialog';

// Above the screens and not showing the body: a keystroke must not render them.
const StillStorageNotice = memo(StorageNotice);
const StillKeyRotationToast = memo(KeyRotationToast);
// Closed, the dialog shows nothing whatever the article, which changes on every keystroke.
const StillPublishModal = memo(PublishModal, (previous, next) =>
  !previous.open && !next.open ? true : (Object.keys(next) as Array<keyof typeof next>).every((name) => previous[name] === next[name]),
);

// An input's every render sets its type and name again, so this one renders
// only when its callback changes, not on every keystroke.
const BackupPicker = memo(function BackupPicker({
  picker,
  onPicked,
}: {
  picker: RefObject<HTMLInputElement | null>;
  onPicked: (file: File | undefined) => void;
}) {
  return (
    <input ref={picker} type="file" accept=".json,application/json" hidden onChange={(event) => onPicked(event.target.files?.[0])} />
  );
});

export function AppShell({ store, loaded }: { store: ProjectStore; loaded: LoadResult }) {
  const session = useMemo(
    () =>
      new ProjectSession({
        store,
        data: loaded.data,
        revision: loaded.revision,
        saveGeminiKeys: ({ geminiApiKey, geminiApiKeys }) => settingsStore.save('gemini', { geminiApiKey, geminiApiKeys }),
      }),
    [store, loaded],
  );
  const { data, failed, error } = useProjectSession(session);
  useLeaveProtection(session);

  const [page, setPage] = useState<PageName>('workspace');
  const [workspaceVisit, setWorkspaceVisit] = useState(0);
  const [activeId, setActiveId] = useState<string | null>(loaded.data.articles[0]?.id ?? null);
  const [unavailable, setUnavailable] = useState<string | null>(null);
  const [repurposeOpen, setRepurposeOpen] = useState(false);
  const [publishOpen, setPublishOpen] = useState(false);
  const picker = useRef<HTMLInputElement>(null);

  const language = data.settings.language ?? 'vi';
  const text = dictionaryFor(language);
  const active = activeArticle(data, activeId);
  const dialogs = useDialogs(dialogLabels(text));
  const dialogue = useMemo(() => localizedDialogue(dialogs, language), [dialogs, language]);

  // With no article the two dialogs have nothing to show: a press says why and
  // leaves nothing to pop up once an article is made.
  const hasArticle = active !== undefined;
  if (!hasArticle && (repurposeOpen || publishOpen)) {
    setRepurposeOpen(false);
    setPublishOpen(false);
  }
  const openRepurpose = useCallback(
    () => (hasArticle ? setRepurposeOpen(true) : void dialogs.alert(text.workspace.noArticleSelected)),
    [hasArticle, dialogs, text],
  );
  const openPublish = useCallback(
    () => (hasArticle ? setPublishOpen(true) : void dialogs.alert(text.workspace.noArticleSelected)),
    [hasArticle, dialogs, text],
  );

  const open = useCallback((next: PageName) => {
    setPage((current) => {
      if (next === 'workspace' && current !== 'workspace') setWorkspaceVisit((visit) => visit + 1);
      return next;
    });
  }, []);

  const newProject = useCallback(() => {
    session.setData((current) => {
      const created = createBlankArticle(current);
      setActiveId(created.activeId);
      return created.project;
    });
    open('workspace');
  }, [session, open]);

  const removeArticle = useCallback(
    async (id: string) => {
      try {
        await session.checkpoint();
      } catch {
        await dialogue.alert({ code: 'page.deleteCheckpointFailed' });
        return;
      }
      session.setData((current) => {
        const next = deleteArticle(current, activeId, id);
        setActiveId(next.activeId);
        return next.project;
      });
    },
    [session, activeId, dialogue],
  );

  const copyArticle = useCallback(
    (source: Article) => {
      session.setData((current) => {
        const next = duplicateArticle(current, source);
        setActiveId(next.activeId);
        return next.project;
      });
      void dialogue.alert({ code: 'page.articleDuplicated' });
    },
    [session, dialogue],
  );

  const resetLibrary = useCallback(async () => {
    try {
      await session.checkpoint();
    } catch {
      await dialogue.alert({ code: 'page.resetCheckpointFailed' });
      return;
    }
    session.setData((current) => {
      const next = resetToSample(current);
      setActiveId(next.activeId);
      return next.project;
    });
    await dialogue.alert({ code: 'page.sampleRestored' });
  }, [session, dialogue]);

  const importText = useCallback(
    (backupText: string) =>
      importBackup(backupText, dialogue, (articles: Article[]) =>
        session.setData((current) => mergeImportedArticles(current, articles).project),
      ),
    [session, dialogue],
  );

  const onPicked = useCallback(
    async (file: File | undefined) => {
      if (picker.current) picker.current.value = '';
      if (file) await importText(await file.text());
    },
    [importText],
  );

  const downloadBackup = useCallback(() => exportBackup(session.data.articles), [session]);
  const retrySave = useCallback(() => session.retry().catch(() => undefined), [session]);
  const closePublish = useCallback(() => setPublishOpen(false), []);
  const markPublished = useCallback(
    (articleId: string, publishedUrl: string) =>
      session.setData((current) => updateActiveArticle(current, articleId, { publishedUrl })),
    [session],
  );

  const openWordPressPost = useCallback(
    (site: string, post: RemotePost) => {
      session.setData((current) => {
        const next = openPostInLibrary(current, site, post);
        setActiveId(next.activeId);
        return next.project;
      });
      open('workspace');
    },
    [session, open],
  );

  const relink = useCallback(
    (articleId: string, wordpressPost: WordPressPostLink | undefined) =>
      session.setData((current) => withLink(current, articleId, wordpressPost)),
    [session],
  );
  const relinkShop = useCallback(
    (articleId: string, haravanArticle: HaravanArticleLink | undefined) =>
      session.setData((current) => withShopLink(current, articleId, haravanArticle)),
    [session],
  );
  const keepPostOptions = useCallback(
    (articleId: string, wordpressOptions: WordPressPostOptions) =>
      session.setData((current) => updateActiveArticle(current, articleId, { wordpressOptions })),
    [session],
  );
  const openSiteCopy = useCallback(
    (articleId: string, site: string, post: RemotePost) => {
      session.setData((current) => {
        const next = openSiteVersion(current, articleId, site, post);
        setActiveId(next.activeId);
        return next.project;
      });
      open('workspace');
    },
    [session, open],
  );

  const saveSettings = useCallback((next: AppSettings) => session.setSettings(next), [session]);
  const onKeyRotated = useCallback(
    (nextIndex: number, nextKey: string) =>
      session.setSettings((settings) => ({ ...settings, activeKeyIndex: nextIndex, geminiApiKey: nextKey })),
    [session],
  );

  // The rewrite replaces the content of the article active when the button is pressed.
  const applyRewrite = useCallback(
    async (content: string) => {
      if (!active) return false;
      const target = active.id;
      try {
        await session.checkpoint();
      } catch {
        await dialogue.alert({ code: 'page.repurposeApplyCheckpointFailed' });
        return false;
      }
      session.setData((current) => updateActiveArticle(current, target, { content }));
      return true;
    },
    [session, active, dialogue],
  );
  const repurpose = useRepurpose({
    article: active,
    settings: data.settings,
    rotateKey: onKeyRotated,
    applyRewrite,
    alert: dialogue.alert,
  });

  // A restore from the history makes its first article active.
  const restoreArticles = useCallback(
    (articles: Article[]) => {
      session.setArticles(articles);
      setActiveId(articles[0]?.id ?? null);
    },
    [session],
  );

  useEffect(() => {
    document.documentElement.lang = language;
    rememberLanguage(window.localStorage, language);
    // The host's menu bar follows at once; a refusal leaves it as it was.
    setInterfaceLanguage(language).catch(() => undefined);
  }, [language]);

  const spellCheck = data.settings.spellCheck !== false;
  useEffect(() => {
    // A refusal leaves the editor's marks as they were.
    setSpellChecking(spellCheck).catch(() => undefined);
  }, [spellCheck]);

  return (
    <LanguageProvider language={language}>
      <div className="flex h-full">
        <Sidebar page={page} articleCount={data.articles.length} onOpen={open} onNewProject={newProject} />
        <div className="flex min-w-0 flex-1 flex-col">
          <StillStorageNotice
            failed={failed}
            error={error}
            recovered={loaded.recovered}
            onDownloadBackup={downloadBackup}
            onRetry={retrySave}
          />
          <div className="min-h-0 flex-1">
            {/* A page that fails to draw shows it in its place; another page starts afresh. */}
            <ErrorBoundary key={page} language={language}>
              {page === 'workspace' && (
                <WorkspacePage
                  key={workspaceVisit}
                  session={session}
                  store={store}
                  article={active}
                  libraryCount={data.articles.length}
                  settings={data.settings}
                  onCreate={newProject}
                  onDelete={removeArticle}
                  onRestore={restoreArticles}
                  onOpenSettings={() => open('settings')}
                  onExportBackup={() => exportBackup(session.data.articles)}
                  onImportBackup={() => picker.current?.click()}
                  onUnavailable={setUnavailable}
                  onOpenRepurpose={openRepurpose}
                  onOpenPublish={openPublish}
                />
              )}
              {page === 'articles' && (
                <ArticlesPage
                  articles={data.articles}
                  activeId={active?.id ?? null}
                  onSelect={setActiveId}
                  onNew={newProject}
                  onDelete={removeArticle}
                  onDuplicate={copyArticle}
                  onExportBackup={() => exportBackup(session.data.articles)}
                  onImportBackup={importText}
                  onOpenWorkspace={() => open('workspace')}
                />
              )}
              {page === 'audit' && (
                <SeoAuditPage
                  articles={data.articles}
                  activeId={active?.id ?? null}
                  onSelect={setActiveId}
                  onBack={() => open('workspace')}
                  onChangeContent={(id, content) => session.setData((current) => updateActiveArticle(current, id, { content }))}
                  onCheckpoint={() => session.checkpoint()}
                />
              )}
              {page === 'settings' && (
                <SettingsPage
                  initialTab="gemini"
                  settings={data.settings}
                  onSaveSettings={saveSettings}
                  articles={data.articles}
                  onExportBackup={() => exportBackup(session.data.articles)}
                  onImportBackup={importText}
                  onResetToSample={resetLibrary}
                />
              )}
              {page === 'about' && <AboutPage onBack={() => open('workspace')} />}
            </ErrorBoundary>
          </div>
        </div>
        <BackupPicker picker={picker} onPicked={onPicked} />
        {repurposeOpen && active && (
          <ErrorBoundary language={language} onClose={() => setRepurposeOpen(false)}>
            <RepurposeDialog repurpose={repurpose} onClose={() => setRepurposeOpen(false)} />
          </ErrorBoundary>
        )}
        <StillKeyRotationToast onRotated={onKeyRotated} />
        {/* Mounted above the screens: its state lasts while some article is active. */}
        <ErrorBoundary language={language} onClose={closePublish}>
          <StillPublishModal
            key={active ? 'article' : 'none'}
            open={publishOpen && active !== undefined}
            onClose={closePublish}
            article={active}
            onPublished={markPublished}
            onLinked={relink}
            onShopLinked={relinkShop}
            onOpenSiteVersion={openSiteCopy}
            onOptions={keepPostOptions}
          />
        </ErrorBoundary>
        <ErrorBoundary language={language}>
          <OpenFromWordPressDialog articles={data.articles} onOpen={openWordPressPost} />
        </ErrorBoundary>
        {unavailable && (
          <ErrorBoundary language={language} onClose={() => setUnavailable(null)}>
            <UnavailableDialog title={unavailable} onClose={() => setUnavailable(null)} />
          </ErrorBoundary>
        )}
      </div>
    </LanguageProvider>
  );
}
