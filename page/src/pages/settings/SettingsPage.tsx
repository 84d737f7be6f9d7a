// The settings page: key pool and model, language, WordPress and the library
// as a whole. It owns no storage: AI and language choices go back to the shell
// as whole settings objects, committed on every change.
import { useEffect, useState } from 'react';
import { Bot, Database, Globe2, Languages, Settings2, type LucideIcon } from 'lucide-react';
import type { Dictionary } from '../../i18n/dictionary';
import { useText } from '../../i18n/language';
import type { AppSettings, Article, Language } from '../../model/types';
import { defaultModelId } from '../../ai/modelCatalogue';
import { committedSettings, initialActiveIndex, initialKeyPool, type PageChoices } from './committedSettings';
import { DataTab } from './DataTab';
import { GeminiTab } from './GeminiTab';
import { LanguageTab } from './LanguageTab';
import { TalveraSection } from './TalveraSection';
import { useRelaySettings } from './useRelaySettings';
import { WordPressTab } from './WordPressTab';

export type SettingsTab = 'gemini' | 'language' | 'wordpress' | 'data';

export interface SettingsPageProps {
  initialTab: SettingsTab;
  settings: AppSettings;
  onSaveSettings(next: AppSettings): void;
  articles: Article[];
  onExportBackup(): void;
  onImportBackup(text: string): void;
  onResetToSample(): void;
}

function choicesFrom(settings: AppSettings): PageChoices {
  const keys = initialKeyPool(settings);
  return {
    keys,
    activeIndex: initialActiveIndex(settings, keys),
    model: settings.geminiModel || defaultModelId,
    customModelId: settings.customModelId ?? '',
    language: settings.language ?? 'vi',
  };
}

const sameKeys = (left: PageChoices, right: PageChoices) =>
  left.activeIndex === right.activeIndex &&
  left.keys.length === right.keys.length &&
  left.keys.every((key, index) => key === right.keys[index]);

export function SettingsPage(props: SettingsPageProps) {
  const { initialTab, settings, onSaveSettings } = props;
  const text = useText();
  const relay = useRelaySettings();
  const relayIsBackend = relay.provider === 'talvera';
  const [tab, setTab] = useState<SettingsTab>(initialTab);
  const [choices, setChoices] = useState<PageChoices>(() => choicesFrom(settings));

  useEffect(() => setTab(initialTab), [initialTab]);

  // A failover elsewhere moves the active key while the page is open; adopt it,
  // so the next commit from here does not put the old key back.
  useEffect(() => {
    const incoming = choicesFrom(settings);
    setChoices((current) =>
      sameKeys(current, incoming) ? current : { ...current, keys: incoming.keys, activeIndex: incoming.activeIndex },
    );
  }, [settings]);

  const commit = (change: Partial<PageChoices>) => {
    const next = { ...choices, ...change };
    setChoices(next);
    onSaveSettings(committedSettings(settings, next));
  };
  const select = (change: Partial<PageChoices>) => setChoices((current) => ({ ...current, ...change }));

  const tabs: Array<{ id: SettingsTab; testId: string; label: string; icon: LucideIcon }> = [
    { id: 'gemini', testId: 'tab-gemini-config', label: relayIsBackend ? 'AI Talvera' : text.settings.tabGemini, icon: Bot },
    { id: 'language', testId: 'tab-language-config', label: text.settings.tabLanguage, icon: Languages },
    { id: 'wordpress', testId: 'tab-wordpress-config', label: text.settings.tabWordPress, icon: Globe2 },
    { id: 'data', testId: 'tab-data-config', label: text.settings.tabData, icon: Database },
  ];

  return (
    <main data-testid="page-settings" className="@container flex h-full min-h-0 flex-col bg-slate-50">
      <Header text={text} />
      <div className="flex min-h-0 flex-1 flex-col gap-4 px-6 pb-6 @4xl:flex-row @4xl:gap-6">
        <nav className="grid shrink-0 grid-cols-2 gap-2 @xl:grid-cols-4 @4xl:flex @4xl:w-56 @4xl:flex-col @4xl:self-start">
          {tabs.map(({ id, testId, label, icon: Icon }) => (
            <button
              key={id}
              type="button"
              data-testid={testId}
              aria-pressed={tab === id}
              onClick={() => setTab(id)}
              className={`flex items-center gap-2.5 rounded-xl border px-3 py-2.5 text-left text-sm font-semibold leading-snug transition-colors motion-reduce:transition-none ${
                tab === id
                  ? 'border-indigo-200 bg-indigo-600 text-white shadow-md shadow-indigo-200'
                  : 'border-slate-200 bg-white text-slate-600 hover:border-indigo-200 hover:text-indigo-700'
              }`}
            >
              <Icon size={17} className="shrink-0" />
              <span className="min-w-0">{label}</span>
            </button>
          ))}
        </nav>
        {/* Inactive tabs stay mounted, so typed input, test results and scanned cards last while the page is open. */}
        <section className="min-h-0 min-w-0 flex-1 overflow-y-auto rounded-2xl">
          <div hidden={tab !== 'gemini'}>
            {relayIsBackend ? <TalveraSection relay={relay} /> : <GeminiTab choices={choices} onCommit={commit} onSelect={select} />}
          </div>
          <div hidden={tab !== 'language'}>
            <LanguageTab
              chosen={choices.language}
              onChoose={(chosen: Language) => commit({ language: chosen })}
              spellCheck={settings.spellCheck !== false}
              onSpellCheck={(enabled) => onSaveSettings({ ...settings, spellCheck: enabled })}
            />
          </div>
          <div hidden={tab !== 'wordpress'}>
            <WordPressTab />
          </div>
          <div hidden={tab !== 'data'}>
            <DataTab
              articles={props.articles}
              settings={settings}
              onExportBackup={props.onExportBackup}
              onImportBackup={props.onImportBackup}
              onResetToSample={props.onResetToSample}
            />
          </div>
        </section>
      </div>
    </main>
  );
}

function Header({ text }: { text: Dictionary }) {
  return (
    <header className="flex items-center gap-4 px-6 pb-5 pt-6">
      <span className="flex h-11 w-11 shrink-0 items-center justify-center rounded-2xl bg-indigo-600 text-white shadow-lg shadow-indigo-200">
        <Settings2 size={22} />
      </span>
      <div className="min-w-0">
        <h1 className="text-xl font-extrabold tracking-tight text-slate-900">{text.settings.pageTitle}</h1>
        <p className="text-sm text-slate-500">{text.settings.pageSubtitle}</p>
      </div>
    </header>
  );
}
