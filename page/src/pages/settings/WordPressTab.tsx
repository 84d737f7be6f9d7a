import { useState } from 'react';
import { AlertCircle, CheckCircle2, Globe2, Loader2, Save, Wifi } from 'lucide-react';
import { useLanguage, useText } from '../../i18n/language';
import { errorText } from '../../i18n/errorText';
import { useLocalizedDialogue } from '../../i18n/localizedDialogue';
import { formatMessage, type Message } from '../../i18n/messages';
import { ConnectionFields } from '../../publish/ConnectionFields';
import { saveConnection, storedConnection } from '../../publish/connections';
import { runTarget } from '../../publish/runTarget';
import { missingField, type ConnectionFields as Fields } from '../../publish/target';
import { wordpressTarget } from '../../publish/wordpress';
import { Button } from '../../ui/Button';
import { Card, CardTitle } from './Card';

// Read from the store once when the page opens; written only by the two buttons. The
// form is the WordPress target's fields under the card's labels. (The language comes
// from the context; the settings page still passes its props.)
export function WordPressTab() {
  const text = useText();
  const language = useLanguage();
  const dialogue = useLocalizedDialogue();
  const [form, setForm] = useState<Fields>(() => storedConnection(wordpressTarget));
  const [testing, setTesting] = useState(false);
  const [result, setResult] = useState<{ success: boolean; message: Message } | { success: false; error: unknown } | null>(null);
  const edit = (change: Fields) => setForm((current) => ({ ...current, ...change }));

  const test = async () => {
    if (missingField(wordpressTarget, form)) {
      setResult({ success: false, message: { code: 'publish.wordpressFieldsMissing' } });
      return;
    }
    setTesting(true);
    setResult(null);
    try {
      const outcome = await runTarget(wordpressTarget, form);
      setResult({ success: outcome.success, message: outcome.message });
      if (outcome.success) await saveConnection(wordpressTarget, form);
    } catch (error) {
      setResult({ success: false, error });
    } finally {
      setTesting(false);
    }
  };

  const save = async () => {
    try {
      await saveConnection(wordpressTarget, form);
      await dialogue.alert({ code: 'publish.wordpressSaved' });
    } catch (error) {
      setResult({ success: false, error });
    }
  };

  return (
    <Card>
      <CardTitle icon={Globe2} title={text.settings.wpTitle} />
      <p className="mt-3 text-sm text-slate-500">{text.settings.wpDesc}</p>
      <div className="mt-4">
        <ConnectionFields fields={wordpressTarget.fields} connection={form} onEdit={edit} look="settings" />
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
          <span className="min-w-0 break-words">
            {'error' in result ? errorText(result.error, language) : formatMessage(result.message, language)}
          </span>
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
        <Button
          tone="primary"
          testId="btn-save-wordpress"
          onClick={save}
          className="flex items-center gap-2 rounded-xl px-4 py-2 text-sm font-bold"
        >
          <Save size={15} /> {text.settings.wpSaveButton}
        </Button>
      </div>
    </Card>
  );
}
