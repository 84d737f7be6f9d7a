import { useState } from 'react';
import { AlertCircle, CheckCircle2, Globe2, Loader2, Save, Wifi } from 'lucide-react';
import { dictionary, type Dictionary } from '../../i18n/dictionary';
import { localizeMessage } from '../../i18n/localizeMessage';
import type { Language } from '../../model/types';
import { testWordPressConnection } from '../../publish/testWordPressConnection';
import type { WordPressConnection } from '../../publish/types';
import { settingsStore } from '../../settings/settingsStore';
import { Card, CardTitle } from './Card';

export const wordPressFieldsMissingMessage = dictionary.vi.messages.wordPressFieldsMissing;
export const wordPressSavedMessage = dictionary.vi.messages.wordPressSaved;

const blank: WordPressConnection = { siteUrl: '', username: '', applicationPassword: '' };
const errorText = (error: unknown) => (error instanceof Error ? error.message : String(error));

// Read from the store once when the page opens; written only by the two buttons.
export function WordPressTab({ text, language }: { text: Dictionary; language: Language }) {
  const [form, setForm] = useState<WordPressConnection>(() => settingsStore.get('wordpress') ?? blank);
  const [testing, setTesting] = useState(false);
  const [result, setResult] = useState<{ success: boolean; message: string } | null>(null);
  const edit = (change: Partial<WordPressConnection>) => setForm((current) => ({ ...current, ...change }));

  const test = async () => {
    if (form.siteUrl === '' || form.username === '' || form.applicationPassword === '') {
      setResult({ success: false, message: wordPressFieldsMissingMessage });
      return;
    }
    setTesting(true);
    setResult(null);
    try {
      const outcome = await testWordPressConnection(form);
      setResult({ success: outcome.success, message: outcome.message });
      if (outcome.success) await settingsStore.save('wordpress', form);
    } catch (error) {
      setResult({ success: false, message: errorText(error) });
    } finally {
      setTesting(false);
    }
  };

  const save = async () => {
    try {
      await settingsStore.save('wordpress', form);
      window.alert(localizeMessage(wordPressSavedMessage, language));
    } catch (error) {
      setResult({ success: false, message: errorText(error) });
    }
  };

  const field =
    'w-full rounded-xl border border-slate-200 px-3 py-2 text-sm text-slate-800 placeholder:text-slate-400 focus:border-indigo-400 focus:outline-none focus:ring-2 focus:ring-indigo-100';
  return (
    <Card>
      <CardTitle icon={Globe2} title={text.settings.wpTitle} />
      <p className="mt-3 text-sm text-slate-500">{text.settings.wpDesc}</p>
      <div className="mt-4 space-y-3">
        <label className="block">
          <span className="mb-1 block text-xs font-bold text-slate-600">{text.settings.wpUrl}</span>
          <input
            data-testid="input-wp-url"
            type="text"
            className={`${field} font-mono`}
            placeholder={text.settingsPage.wpUrlPlaceholder}
            value={form.siteUrl}
            onChange={(event) => edit({ siteUrl: event.target.value })}
          />
        </label>
        <label className="block">
          <span className="mb-1 block text-xs font-bold text-slate-600">{text.settings.wpUser}</span>
          <input
            data-testid="input-wp-user"
            type="text"
            className={field}
            placeholder="admin"
            value={form.username}
            onChange={(event) => edit({ username: event.target.value })}
          />
        </label>
        <label className="block">
          <span className="mb-1 block text-xs font-bold text-slate-600">{text.settings.wpAppPassword}</span>
          <input
            data-testid="input-wp-app-pass"
            type="password"
            autoComplete="off"
            className={`${field} font-mono`}
            placeholder="xxxx xxxx xxxx xxxx"
            value={form.applicationPassword}
            onChange={(event) => edit({ applicationPassword: event.target.value })}
          />
          <span className="mt-1 block text-xs text-slate-500">{text.publish.wpPasswordHint}</span>
        </label>
      </div>
      {result && (
        <p
          data-testid="wordpress-result"
          role="status"
          className={`mt-4 flex gap-2 rounded-xl border px-4 py-3 text-sm ${result.success ? 'border-emerald-200 bg-emerald-50 text-emerald-800' : 'border-rose-200 bg-rose-50 text-rose-800'}`}
        >
          {result.success ? (
            <CheckCircle2 size={16} className="mt-0.5 shrink-0" />
          ) : (
            <AlertCircle size={16} className="mt-0.5 shrink-0" />
          )}
          <span className="min-w-0 break-words">{localizeMessage(result.message, language)}</span>
        </p>
      )}
      <div className="mt-4 flex flex-wrap justify-end gap-2">
        <button
          type="button"
          data-testid="btn-test-wordpress"
          disabled={testing}
          onClick={test}
          className="flex items-center gap-2 rounded-xl border border-slate-200 px-4 py-2 text-sm font-semibold text-slate-700 hover:bg-slate-50 disabled:opacity-50"
        >
          {testing ? <Loader2 size={15} className="animate-spin motion-reduce:animate-none" /> : <Wifi size={15} />}
          {testing ? text.settings.wpTesting : text.settings.wpTestButton}
        </button>
        <button
          type="button"
          data-testid="btn-save-wordpress"
          onClick={save}
          className="flex items-center gap-2 rounded-xl bg-indigo-600 px-4 py-2 text-sm font-bold text-white hover:bg-indigo-700"
        >
          <Save size={15} /> {text.settings.wpSaveButton}
        </button>
      </div>
    </Card>
  );
}
