// What the page shows once the library is open, until the writing workspace
// takes this place: the library's state, its save status, history and backups.
import { useCallback, useMemo, useRef, useState } from 'react';
import { Download, Feather, History, Upload } from 'lucide-react';
import { settingsStore } from '../settings/settingsStore';
import { mergeImportedArticles } from '../workspace/model/library';
import type { Article } from '../workspace/model/types';
import { exportBackup, importBackup } from '../workspace/persistence/backupTransfer';
import { ProjectSession, type SaveStatus } from '../workspace/persistence/projectSession';
import type { LoadResult, ProjectStore } from '../workspace/persistence/projectStore';
import { SaveHistoryDialog } from '../workspace/persistence/SaveHistoryDialog';
import { StorageNotice } from '../workspace/persistence/StorageNotice';
import { useLeaveProtection } from '../workspace/persistence/useLeaveProtection';
import { useProjectSession } from '../workspace/persistence/useProjectSession';

const statusLabels: Record<SaveStatus, string> = { saved: 'Đã lưu', saving: 'Đang lưu…', error: 'Chưa lưu được' };

export function LibraryHome({ store, loaded }: { store: ProjectStore; loaded: LoadResult }) {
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
  const { data, status, error } = useProjectSession(session);
  useLeaveProtection(session);
  const [historyOpen, setHistoryOpen] = useState(false);
  const picker = useRef<HTMLInputElement>(null);

  const readHistory = useCallback(() => store.history(), [store]);
  const checkpoint = useCallback(() => session.checkpoint(), [session]);
  const restore = useCallback((articles: Article[]) => session.setArticles(articles), [session]);
  const closeHistory = useCallback(() => setHistoryOpen(false), []);

  const onPicked = async (file: File | undefined) => {
    if (picker.current) picker.current.value = '';
    if (!file) return;
    importBackup(await file.text(), window, (articles) =>
      session.setData((current) => mergeImportedArticles(current, articles).project),
    );
  };

  const button =
    'flex items-center gap-2 rounded-xl border border-slate-200 bg-white px-4 py-2 text-sm font-semibold text-slate-700 hover:bg-slate-100';
  return (
    <div className="flex h-full flex-col">
      <StorageNotice
        status={status}
        error={error}
        recovered={loaded.recovered}
        language={data.settings.language}
        onDownloadBackup={() => exportBackup(session.data.articles)}
        onRetry={() => session.retry().catch(() => undefined)}
      />
      <main className="flex flex-1 items-center justify-center bg-gradient-to-br from-slate-50 via-white to-indigo-50">
        <section className="flex w-[620px] flex-col items-center gap-5 rounded-3xl border border-slate-200 bg-white px-10 py-10 shadow-xl shadow-indigo-100/60">
          <div className="flex h-14 w-14 items-center justify-center rounded-2xl bg-indigo-600 text-white shadow-lg shadow-indigo-200">
            <Feather size={28} strokeWidth={2.2} />
          </div>
          <div className="text-center">
            <h1 className="text-2xl font-extrabold tracking-tight text-slate-900">Quillora</h1>
            <p data-testid="library-summary" className="mt-1 text-sm text-slate-600">
              Thư viện đã mở: {data.articles.length} bài viết
            </p>
            <p data-testid="save-status" className="mt-1 text-xs font-semibold text-slate-500">
              {statusLabels[status]}
            </p>
          </div>
          <div className="flex flex-wrap justify-center gap-2">
            <button type="button" className={button} onClick={() => setHistoryOpen(true)}>
              <History size={16} /> Lịch sử lưu
            </button>
            <button type="button" className={button} onClick={() => exportBackup(session.data.articles)}>
              <Download size={16} /> Sao Lưu Dự Án (JSON)
            </button>
            <button type="button" className={button} onClick={() => picker.current?.click()}>
              <Upload size={16} /> Nhập bản sao lưu
            </button>
            <input ref={picker} type="file" accept=".json,application/json" hidden onChange={(event) => onPicked(event.target.files?.[0])} />
          </div>
          <p className="text-center text-sm text-slate-500">Không gian viết bài chưa có trong phiên bản này.</p>
        </section>
      </main>
      {historyOpen && (
        <SaveHistoryDialog
          language={data.settings.language}
          readHistory={readHistory}
          checkpoint={checkpoint}
          restore={restore}
          onClose={closeHistory}
        />
      )}
    </div>
  );
}
