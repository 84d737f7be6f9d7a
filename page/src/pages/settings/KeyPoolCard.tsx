import { useState } from 'react';
import { CheckCircle2, KeyRound, Lock, Plus, RefreshCw, Trash2, XCircle } from 'lucide-react';
import { testGeminiKey } from '../../ai/geminiClient';
import { activateKey, addKey, addKeysInBulk, removeKey } from '../../ai/keyPool';
import { resolveModelId } from '../../ai/modelCatalogue';
import { noticeOf, noticeText, type Notice } from '../../i18n/messages';
import { detectPlatform } from '../../settings/detectPlatform';
import { secretStorageNote } from '../../settings/secretStorageNote';
import { settingsStore } from '../../settings/settingsStore';
import { Card, CardTitle } from './Card';
import { maskKey } from './maskKey';
import { useLanguage, useText } from '../../i18n/language';
import { useLocalizedDialogue } from '../../i18n/localizedDialogue';
import { Button } from '../../ui/Button';

interface KeyPoolCardProps {
  keys: string[];
  activeIndex: number;
  model: string;
  customModelId: string;
  onCommit(keys: string[], activeIndex: number): void;
}

interface TestResult {
  success: boolean;
  message: Notice;
}

export function KeyPoolCard({ keys, activeIndex, model, customModelId, onCommit }: KeyPoolCardProps) {
  const text = useText();
  const language = useLanguage();
  const dialogue = useLocalizedDialogue();
  const [newKey, setNewKey] = useState('');
  const [bulkText, setBulkText] = useState('');
  const [bulkOpen, setBulkOpen] = useState(false);
  // By key rather than by position, so a removal does not move a result onto another key.
  const [results, setResults] = useState<ReadonlyMap<string, TestResult>>(new Map());
  const [testing, setTesting] = useState<ReadonlySet<string>>(new Set());

  const pool = { geminiApiKey: keys[activeIndex] ?? keys[0] ?? '', geminiApiKeys: keys, activeKeyIndex: activeIndex };
  const apply = (next: typeof pool) => onCommit(next.geminiApiKeys, next.activeKeyIndex);

  const addOne = () => {
    let next: typeof pool;
    try {
      next = addKey(pool, newKey);
    } catch (error) {
      void dialogue.alert(noticeOf(error));
      return;
    }
    if (next === pool) return;
    apply(next);
    setNewKey('');
  };

  const addBulk = () => {
    const next = addKeysInBulk(pool, bulkText);
    if (next.geminiApiKeys.length !== keys.length) apply(next);
    setBulkText('');
    setBulkOpen(false);
  };

  const test = async (key: string) => {
    setTesting((current) => new Set(current).add(key));
    try {
      const result = await testGeminiKey(key, resolveModelId({ geminiModel: model, customModelId }));
      setResults((current) => new Map(current).set(key, result));
    } catch (error) {
      setResults((current) => new Map(current).set(key, { success: false, message: noticeOf(error) }));
    } finally {
      setTesting((current) => {
        const next = new Set(current);
        next.delete(key);
        return next;
      });
    }
  };

  return (
    <Card testId="key-pool-card">
      <CardTitle icon={KeyRound} title={text.settings.apiKeysTitle}>
        <button
          type="button"
          data-testid="btn-toggle-bulk"
          onClick={() => setBulkOpen((open) => !open)}
          className="text-xs font-semibold text-indigo-600 hover:text-indigo-800 hover:underline"
        >
          {bulkOpen ? text.settingsPage.singleOpen : text.settingsPage.bulkOpen}
        </button>
      </CardTitle>
      <p className="mt-3 text-xs leading-relaxed text-slate-500">{text.settings.apiKeysDesc}</p>
      <p
        data-testid="secret-storage-note"
        className="mt-3 flex gap-2 rounded-lg bg-slate-50 px-3 py-2 text-xs leading-relaxed text-slate-600"
      >
        <Lock size={14} className="mt-0.5 shrink-0 text-slate-400" />
        <span>{secretStorageNote(settingsStore.mode, language, detectPlatform())}</span>
      </p>

      {bulkOpen ? (
        <div className="mt-4 flex flex-col gap-2">
          <textarea
            data-testid="input-bulk-api-keys"
            rows={3}
            value={bulkText}
            onChange={(event) => setBulkText(event.target.value)}
            placeholder={text.settings.bulkAddPlaceholder}
            autoComplete="off"
            spellCheck={false}
            className="w-full resize-y rounded-xl border border-slate-200 bg-white px-3 py-2 font-mono text-xs text-slate-800 outline-none focus:border-indigo-400 focus:ring-2 focus:ring-indigo-100"
          />
          <div className="flex justify-end gap-2">
            <button
              type="button"
              onClick={() => setBulkOpen(false)}
              className="rounded-xl border border-slate-200 px-4 py-2 text-sm font-semibold text-slate-600 hover:bg-slate-50"
            >
              {text.settingsPage.cancel}
            </button>
            <Button
              tone="primary"
              testId="btn-bulk-add-api-keys"
              onClick={addBulk}
              className="rounded-xl px-4 py-2 text-sm font-semibold shadow-sm"
            >
              {text.settings.bulkAddButton}
            </Button>
          </div>
        </div>
      ) : (
        <form
          className="mt-4 flex gap-2"
          onSubmit={(event) => {
            event.preventDefault();
            addOne();
          }}
        >
          <input
            data-testid="input-new-api-key"
            type="password"
            autoComplete="off"
            spellCheck={false}
            value={newKey}
            onChange={(event) => setNewKey(event.target.value)}
            placeholder={text.settings.addKeyPlaceholder}
            className="min-w-0 flex-1 rounded-xl border border-slate-200 bg-white px-3 py-2 font-mono text-sm text-slate-800 outline-none focus:border-indigo-400 focus:ring-2 focus:ring-indigo-100"
          />
          <Button
            tone="primary"
            type="submit"
            testId="btn-add-api-key"
            className="flex shrink-0 items-center gap-1.5 rounded-xl px-4 py-2 text-sm font-semibold shadow-sm"
          >
            <Plus size={16} /> {text.settings.addKeyButton}
          </Button>
        </form>
      )}

      <div className="mt-4 flex flex-col gap-2">
        {keys.length === 0 ? (
          <p
            data-testid="empty-key-pool"
            className="rounded-xl border-2 border-dashed border-slate-200 px-4 py-6 text-center text-sm text-slate-500"
          >
            {text.settingsPage.noKeys}
          </p>
        ) : (
          keys.map((key, index) => {
            const active = index === activeIndex;
            const result = results.get(key);
            const underTest = testing.has(key);
            return (
              <div
                key={`${index}:${key}`}
                data-testid={`key-row-${index}`}
                className={`rounded-xl border px-3 py-2.5 ${active ? 'border-indigo-200 bg-indigo-50/70' : 'border-slate-200 bg-white'}`}
              >
                <div className="flex flex-wrap items-center gap-x-3 gap-y-2">
                  <span className="text-xs font-bold text-slate-400">#{index + 1}</span>
                  <span data-testid={`key-mask-${index}`} className="font-mono text-sm text-slate-700">
                    {maskKey(key)}
                  </span>
                  {active && (
                    <span className="rounded-full bg-indigo-600 px-2 py-0.5 text-[11px] font-bold text-white">
                      {text.settings.activeKey}
                    </span>
                  )}
                  <span className="ml-auto flex items-center gap-1.5">
                    {!active && (
                      <button
                        type="button"
                        data-testid={`btn-set-active-key-${index}`}
                        onClick={() => apply(activateKey(pool, index))}
                        className="rounded-lg border border-slate-200 bg-white px-2.5 py-1 text-xs font-semibold text-slate-600 hover:border-indigo-300 hover:text-indigo-700"
                      >
                        {text.settings.setActive}
                      </button>
                    )}
                    <button
                      type="button"
                      data-testid={`btn-test-key-${index}`}
                      disabled={underTest}
                      onClick={() => void test(key)}
                      className="flex items-center gap-1 rounded-lg border border-slate-200 bg-white px-2.5 py-1 text-xs font-semibold text-slate-600 hover:border-indigo-300 hover:text-indigo-700 disabled:opacity-60"
                    >
                      <RefreshCw size={13} className={underTest ? 'animate-spin' : ''} /> {text.settings.testKey}
                    </button>
                    <button
                      type="button"
                      data-testid={`btn-delete-key-${index}`}
                      title={text.settingsPage.deleteKeyTitle}
                      aria-label={text.settings.deleteKey}
                      onClick={() => apply(removeKey(pool, index))}
                      className="rounded-lg p-1.5 text-slate-400 hover:bg-rose-50 hover:text-rose-600"
                    >
                      <Trash2 size={15} />
                    </button>
                  </span>
                </div>
                {result && (
                  <p
                    data-testid={`key-test-result-${index}`}
                    className={`mt-1.5 flex items-start gap-1.5 break-all text-xs font-medium ${result.success ? 'text-emerald-600' : 'text-rose-600'}`}
                  >
                    {result.success ? (
                      <CheckCircle2 size={13} className="mt-0.5 shrink-0" />
                    ) : (
                      <XCircle size={13} className="mt-0.5 shrink-0" />
                    )}
                    <span>{noticeText(result.message, language)}</span>
                  </p>
                )}
              </div>
            );
          })
        )}
      </div>
    </Card>
  );
}
