import { useCallback, useEffect, useRef, useState, type ReactNode } from 'react';
import { Download, LoaderCircle, RotateCcw, TriangleAlert } from 'lucide-react';
import { downloadTextFile } from '../files/downloadTextFile';
import { useLanguage, useText } from '../i18n/language';
import { noticeText, type Notice } from '../i18n/messages';
import type { SettingsStore } from '../settings/settingsStore';
import { buildRecoveryData, describeLoadError, loadProject } from './loadProject';
import type { LoadResult, ProjectStore } from '../persistence/projectStore';
import { Button } from '../ui/Button';

interface ProjectLoaderProps {
  store: ProjectStore;
  settings: SettingsStore;
  storage: Storage;
  children: (result: LoadResult) => ReactNode;
}

type LoaderState = { phase: 'opening' } | { phase: 'failed'; message: Notice } | { phase: 'ready'; result: LoadResult };

// Before the settings are read, the interface runs in the language it last ran in (the app's).
export function ProjectLoader({ store, settings, storage, children }: ProjectLoaderProps) {
  const language = useLanguage();
  const text = useText().loader;
  const [state, setState] = useState<LoaderState>({ phase: 'opening' });
  const [attempt, setAttempt] = useState(0);

  // One start-up per attempt: StrictMode's second run of the effect, like a
  // re-render, joins the start already under way instead of racing it.
  const started = useRef<{ key: readonly unknown[]; result: Promise<LoadResult> } | null>(null);

  useEffect(() => {
    let current = true;
    const key = [store, settings, storage, attempt] as const;
    if (!started.current || started.current.key.some((value, index) => value !== key[index])) {
      started.current = { key, result: loadProject(store, settings, storage) };
    }
    started.current.result.then(
      (result) => current && setState({ phase: 'ready', result }),
      (error: unknown) => current && setState({ phase: 'failed', message: describeLoadError(error) }),
    );
    return () => {
      current = false;
    };
  }, [store, settings, storage, attempt]);

  const retry = useCallback(() => {
    setState({ phase: 'opening' });
    setAttempt((count) => count + 1);
  }, []);

  const downloadRecovery = useCallback(async () => {
    try {
      downloadTextFile('quillora-recovery-data.json', await buildRecoveryData(store, storage));
    } catch {
      setState({ phase: 'failed', message: text.recoveryFailed });
    }
  }, [store, storage, text]);

  if (state.phase === 'ready') return <>{children(state.result)}</>;

  return (
    <main className="flex h-full items-center justify-center bg-slate-50 p-8">
      {state.phase === 'opening' ? (
        <section role="status" className="flex max-w-md flex-col items-center gap-3 text-center">
          <LoaderCircle size={28} className="animate-spin text-indigo-500" />
          <h1 className="text-lg font-bold text-slate-900">{text.opening}</h1>
          <p className="text-sm text-slate-500">{text.openingNote}</p>
        </section>
      ) : (
        <section role="alert" className="flex max-w-lg flex-col gap-4 rounded-2xl border border-red-200 bg-white p-8 shadow-lg">
          <h1 className="flex items-center gap-2 text-lg font-bold text-red-700">
            <TriangleAlert size={22} /> {text.failedTitle}
          </h1>
          <p className="text-sm text-slate-700">{noticeText(state.message, language)}</p>
          <p className="text-sm text-slate-500">{text.failedNote}</p>
          <div className="flex gap-3">
            <Button tone="primary" onClick={retry} className="flex items-center gap-2 rounded-xl px-4 py-2 text-sm font-semibold">
              <RotateCcw size={16} /> {text.retry}
            </Button>
            <button
              type="button"
              onClick={downloadRecovery}
              className="flex items-center gap-2 rounded-xl border border-slate-300 px-4 py-2 text-sm font-semibold text-slate-700 hover:bg-slate-100"
            >
              <Download size={16} /> {text.downloadRaw}
            </button>
          </div>
        </section>
      )}
    </main>
  );
}
