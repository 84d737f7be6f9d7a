// The relay panel of the Gemini tab: budget figures, a connection test, and
// where a relay session is pasted with the figures its administrator gave.
import { useState } from 'react';
import { Bot, CircleAlert, LoaderCircle, PlugZap, Wallet } from 'lucide-react';
import { generateText } from '../../ai/generateText';
import { connectRelaySession, readBudget } from '../../ai/relayClient';
import type { RelaySettings } from '../../host/vaultTypes';
import { noticeOf, noticeText, type Notice } from '../../i18n/messages';
import { AiBackendChoice } from './AiBackendChoice';
import { Card, CardTitle, ResultLine } from './Card';
import { useLanguage, useText } from '../../i18n/language';
import { Button } from '../../ui/Button';
import { TextField } from '../../ui/TextField';

const dollars = (amount: number) => `$${amount.toFixed(4)}`;

// Accepts a decimal comma as well, as Vietnamese figures are written.
function parseAmount(input: string): number | undefined {
  const cleaned = input.trim().replace(',', '.');
  if (!/^\d+(\.\d+)?$/.test(cleaned)) return undefined;
  return Number(cleaned);
}

export function TalveraSection({ relay }: { relay: RelaySettings }) {
  const language = useLanguage();
  const text = useText().talvera;
  const budget = readBudget(relay.aiBudget);
  const [testing, setTesting] = useState(false);
  const [status, setStatus] = useState<{ success: boolean; message: Notice } | null>(null);

  const test = async () => {
    setTesting(true);
    setStatus(null);
    try {
      setStatus({ success: true, message: await generateText(text.testPrompt) });
    } catch (error) {
      setStatus({ success: false, message: noticeOf(error, { code: 'page.talveraNoConnection' }) });
    } finally {
      setTesting(false);
    }
  };

  return (
    <div data-testid="talvera-ai-settings" className="flex flex-col gap-4">
      <AiBackendChoice relayIsBackend />
      <Card>
        <CardTitle icon={Bot} title="AI Talvera" />
        <p className="mt-3 text-sm leading-relaxed text-slate-600">{text.intro}</p>
        {budget ? (
          <div data-testid="talvera-budget" className="mt-4 grid grid-cols-3 gap-3">
            {[
              { label: text.quota, amount: budget.aiQuotaUsd, tone: 'text-slate-900' },
              { label: text.used, amount: budget.aiUsedUsd, tone: 'text-amber-600' },
              { label: text.remaining, amount: budget.aiRemainingUsd, tone: 'text-emerald-600' },
            ].map(({ label, amount, tone }) => (
              <div key={label} className="min-w-0 rounded-xl border border-slate-200 bg-slate-50 px-3 py-3">
                <p className="text-xs font-semibold text-slate-500">{label}</p>
                <p className={`mt-1 break-all font-mono text-base font-bold ${tone}`}>{dollars(amount)}</p>
              </div>
            ))}
          </div>
        ) : (
          <p
            data-testid="talvera-no-budget"
            className="mt-4 flex gap-2 rounded-xl border border-amber-200 bg-amber-50 px-3 py-2.5 text-sm text-amber-800"
          >
            <CircleAlert size={16} className="mt-0.5 shrink-0" />
            <span>{text.noBudget}</span>
          </p>
        )}
        <div className="mt-4 flex flex-col items-start gap-2">
          <Button
            tone="primary"
            testId="check-talvera-ai"
            disabled={testing}
            onClick={() => void test()}
            className="flex items-center gap-2 rounded-xl px-4 py-2 text-sm font-semibold shadow-sm disabled:opacity-60"
          >
            {testing ? <LoaderCircle size={16} className="animate-spin" /> : <PlugZap size={16} />} {text.test}
          </Button>
          <p className="text-xs text-slate-500">{text.testNote}</p>
          {status && <ResultLine success={status.success} message={noticeText(status.message, language)} testId="talvera-ai-status" />}
        </div>
      </Card>
      <SessionForm hasSession={Boolean(relay.sessionToken)} ocrReservationUsd={budget?.ocrReservationUsd ?? 0} />
    </div>
  );
}

function SessionForm({ hasSession, ocrReservationUsd }: { hasSession: boolean; ocrReservationUsd: number }) {
  const language = useLanguage();
  const text = useText().talvera;
  const [token, setToken] = useState('');
  const [quota, setQuota] = useState('');
  const [used, setUsed] = useState('');
  const [busy, setBusy] = useState(false);
  const [result, setResult] = useState<{ success: boolean; message: Notice } | null>(null);

  const connect = async () => {
    const aiQuotaUsd = parseAmount(quota);
    const aiUsedUsd = parseAmount(used);
    if (aiQuotaUsd === undefined || aiUsedUsd === undefined) {
      setResult({ success: false, message: text.notANumber });
      return;
    }
    if (aiUsedUsd > aiQuotaUsd) {
      setResult({ success: false, message: text.usedOverQuota });
      return;
    }
    setBusy(true);
    setResult(null);
    try {
      await connectRelaySession(token, { aiQuotaUsd, aiUsedUsd, ocrReservationUsd });
      setToken('');
      setResult({ success: true, message: text.connected });
    } catch (error) {
      setResult({ success: false, message: noticeOf(error) });
    } finally {
      setBusy(false);
    }
  };

  return (
    <Card testId="talvera-session-form">
      <CardTitle icon={Wallet} title={text.sessionTitle} />
      <p className="mt-3 text-xs leading-relaxed text-slate-500">
        {hasSession ? `${text.sessionDesc} ${text.sessionStored}` : text.sessionDesc}
      </p>
      <form
        className="mt-4 grid grid-cols-1 gap-3 @2xl:grid-cols-2"
        onSubmit={(event) => {
          event.preventDefault();
          void connect();
        }}
      >
        <TextField
          label={text.token}
          labelClassName="@2xl:col-span-2"
          testId="input-talvera-session"
          type="password"
          autoComplete="off"
          spellCheck={false}
          value={token}
          onChange={(event) => setToken(event.target.value)}
          className="font-mono"
        />
        <TextField
          label={text.quotaInput}
          testId="input-talvera-quota"
          inputMode="decimal"
          value={quota}
          onChange={(event) => setQuota(event.target.value)}
          placeholder="5.00"
        />
        <TextField
          label={text.usedInput}
          testId="input-talvera-used"
          inputMode="decimal"
          value={used}
          onChange={(event) => setUsed(event.target.value)}
          placeholder="0.00"
        />
        <div className="flex flex-wrap items-center justify-between gap-3 @2xl:col-span-2">
          <div className="min-w-0 flex-1">
            {result && (
              <ResultLine success={result.success} message={noticeText(result.message, language)} testId="talvera-session-result" />
            )}
          </div>
          <Button
            tone="dark"
            type="submit"
            testId="btn-connect-talvera"
            disabled={busy}
            className="flex items-center gap-2 rounded-xl px-4 py-2 text-sm font-semibold shadow-sm disabled:opacity-60"
          >
            {busy && <LoaderCircle size={16} className="animate-spin" />} {text.connect}
          </Button>
        </div>
      </form>
    </Card>
  );
}
