import { useEffect, useState } from 'react';
import { Feather, LoaderCircle, TriangleAlert } from 'lucide-react';
import { escapeHtml, loadEngine } from '../engine';
import { setInterfaceLanguage } from '../host/commands';
import { settingsStore } from '../settings/settingsStore';
import { ProjectLoader } from './ProjectLoader';
import { ProjectStore } from '../persistence/projectStore';
import { AppShell } from '../shell/AppShell';
import { formatText } from '../i18n/formatText';
import { MessageError, noticeOf, noticeText, type Notice } from '../i18n/messages';
import { LanguageProvider, useLanguage, useText } from '../i18n/language';
import { rememberedLanguage } from '../i18n/rememberedLanguage';
import type { Language } from '../model/types';

const projectStore = new ProjectStore();

type EngineState = 'loading' | 'ready' | 'failed';

// A known answer of the engine, so a broken WebAssembly build shows up at start.
const selfCheck = { input: '<Quillora & "AI">', expected: '&lt;Quillora &amp; &quot;AI&quot;&gt;' };

async function startEngine(): Promise<void> {
  await loadEngine();
  if (escapeHtml(selfCheck.input) !== selfCheck.expected) {
    throw new MessageError('page.engineWrong');
  }
}

export function App() {
  const [language] = useState<Language>(() => rememberedLanguage(window.localStorage));
  const [engineState, setEngineState] = useState<EngineState>('loading');
  const [failure, setFailure] = useState<Notice>('');

  useEffect(() => {
    startEngine().then(
      () => setEngineState('ready'),
      (error: unknown) => {
        setFailure(noticeOf(error));
        setEngineState('failed');
      },
    );
  }, []);

  // The menu bar speaks the remembered language from the first screen, the loader's
  // included; the shell takes over with the settings' once the library is open.
  useEffect(() => {
    setInterfaceLanguage(language).catch(() => undefined);
  }, [language]);

  useEffect(() => {
    document.documentElement.dataset.engine = engineState;
  }, [engineState]);

  return (
    <LanguageProvider language={language}>
      {engineState === 'ready' ? (
        <ProjectLoader store={projectStore} settings={settingsStore} storage={window.localStorage}>
          {(loaded) => <AppShell store={projectStore} loaded={loaded} />}
        </ProjectLoader>
      ) : (
        <StartScreen state={engineState} failure={failure} />
      )}
    </LanguageProvider>
  );
}

// The engine loading, or why it could not.
function StartScreen({ state, failure }: { state: EngineState; failure: Notice }) {
  const text = useText();
  return (
    <main className="flex h-full items-center justify-center bg-gradient-to-br from-slate-50 via-white to-indigo-50">
      <section className="flex w-[460px] flex-col items-center gap-6 rounded-3xl border border-slate-200 bg-white px-10 py-12 shadow-xl shadow-indigo-100/60">
        <div className="flex h-16 w-16 items-center justify-center rounded-2xl bg-indigo-600 text-white shadow-lg shadow-indigo-200">
          <Feather size={32} strokeWidth={2.2} />
        </div>
        <div className="text-center">
          <h1 className="text-3xl font-extrabold tracking-tight text-slate-900">Quillora</h1>
          <p className="mt-1 text-sm font-medium text-slate-500">{text.loader.appSubtitle}</p>
        </div>
        <StatusLine state={state} failure={failure} />
      </section>
    </main>
  );
}

function StatusLine({ state, failure }: { state: EngineState; failure: Notice }) {
  const language = useLanguage();
  const text = useText();
  if (state === 'failed') {
    return (
      <p role="alert" className="flex items-start gap-2 rounded-xl bg-amber-50 px-4 py-3 text-sm text-amber-800">
        <TriangleAlert size={18} className="mt-0.5 shrink-0" />
        <span>{formatText(text.loader.engineFailed, { detail: noticeText(failure, language) })}</span>
      </p>
    );
  }
  return (
    <p data-testid="loading-status" className="flex items-center gap-2 text-sm font-medium text-slate-500">
      <LoaderCircle size={18} className="animate-spin text-indigo-500" />
      {text.loader.engineLoading}
    </p>
  );
}
