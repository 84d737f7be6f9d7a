// The one dialog through which an article leaves for a CMS. It stays mounted
// above the screens, so its target, status and last result outlive closing it,
// switching screens and switching articles; only the fields reload on opening.
import { useEffect, useRef, useState, type ReactNode } from 'react';
import { CheckCircle2, ExternalLink, Loader2, Send, Share2, XCircle } from 'lucide-react';
import { countPublishWords } from '../engine';
import { dictionaryFor } from '../i18n/dictionary';
import { localizeMessage } from '../i18n/localizeMessage';
import type { Article } from '../model/types';
import { missingField, saveConnection, storedConnections, type Connections } from './connections';
import { emptyBodyMessage, missingForPublish, missingForTest, publishErrorPrefix, testErrorPrefix } from './dialogMessages';
import { publishRequestOf } from './publishRequestOf';
import { runTarget } from './runTarget';
import type { PublishPlatform, PublishResult, PublishStatus } from './types';
import { DialogCloseButton } from '../ui/DialogCloseButton';

export interface PublishModalProps {
  open: boolean;
  onClose: () => void;
  article: Article | undefined;
  language: string;
}

const errorText = (error: unknown) => (error instanceof Error ? error.message : String(error));

export function PublishModal({ open, onClose, article, language }: PublishModalProps) {
  const text = dictionaryFor(language).publish;
  const localize = (message: string) => localizeMessage(message, language);
  const [platform, setPlatform] = useState<PublishPlatform>('wordpress');
  const [connections, setConnections] = useState<Connections | null>(null);
  const [status, setStatus] = useState<PublishStatus>('draft');
  const [publishing, setPublishing] = useState(false);
  const [testing, setTesting] = useState(false);
  const [result, setResult] = useState<PublishResult | null>(null);

  useEffect(() => {
    if (open) setConnections(storedConnections());
  }, [open]);

  // The fields can push the result below the fold of a small window: bring it into view.
  const resultBox = useRef<HTMLDivElement>(null);
  useEffect(() => {
    resultBox.current?.scrollIntoView?.({ block: 'nearest' });
  }, [result, open, connections]);

  if (!open || !connections) return null;
  const busy = testing || publishing;

  const choosePlatform = (next: PublishPlatform) => {
    if (next !== platform) setResult(null);
    setPlatform(next);
  };
  const edit = <Target extends keyof Connections>(target: Target, change: Partial<Connections[Target]>) =>
    setConnections((current) => current && { ...current, [target]: { ...current[target], ...change } });

  const test = async () => {
    setResult(null);
    setTesting(true);
    try {
      const typed = connections;
      if (missingField(platform, typed)) {
        window.alert(localize(missingForTest[platform]));
        return;
      }
      await saveConnection(platform, typed);
      setResult(await runTarget(platform, typed));
    } catch (error) {
      setResult({ platform, success: false, message: testErrorPrefix + errorText(error) });
    } finally {
      setTesting(false);
    }
  };

  const publish = async () => {
    if (!article || article.content.trim() === '') {
      window.alert(localize(emptyBodyMessage));
      return;
    }
    setPublishing(true);
    setResult(null);
    const request = publishRequestOf(article, status);
    try {
      const typed = connections;
      if (missingField(platform, typed)) {
        window.alert(localize(missingForPublish[platform]));
        return;
      }
      await saveConnection(platform, typed);
      setResult(await runTarget(platform, typed, request));
    } catch (error) {
      setResult({ platform, success: false, message: publishErrorPrefix + errorText(error) });
    } finally {
      setPublishing(false);
    }
  };

  const tabs: Array<[PublishPlatform, string]> = [
    ['wordpress', text.tabWordPress],
    ['haravan', text.tabHaravan],
    ['webhook', text.tabWebhook],
  ];

  return (
    <div className="fixed inset-0 z-50 flex items-center justify-center bg-slate-900/50 p-4" role="presentation">
      <section
        role="dialog"
        aria-modal="true"
        aria-labelledby="publish-modal-title"
        data-testid="modal-multi-channel-publish"
        onKeyDown={(event) => event.key === 'Escape' && onClose()}
        className="flex max-h-full w-full max-w-2xl flex-col overflow-hidden rounded-2xl bg-white shadow-2xl"
      >
        <header className="flex items-start gap-3 border-b border-slate-100 px-6 py-4">
          <span className="flex h-10 w-10 shrink-0 items-center justify-center rounded-xl bg-indigo-600 text-white">
            <Share2 size={20} />
          </span>
          <div className="min-w-0 flex-1">
            <h2 id="publish-modal-title" className="text-lg font-extrabold text-slate-900">
              {text.title}
            </h2>
            <p className="text-xs text-slate-500">{text.subtitle}</p>
          </div>
          <DialogCloseButton testId="btn-close-publish-modal" label={text.close} onClose={onClose} />
        </header>

        <div className="min-h-0 flex-1 space-y-4 overflow-y-auto px-6 py-4">
          <div role="tablist" className="grid grid-cols-3 gap-2 rounded-xl bg-slate-100 p-1">
            {tabs.map(([id, label]) => (
              <button
                key={id}
                type="button"
                role="tab"
                aria-selected={platform === id}
                data-testid={`tab-platform-${id}`}
                onClick={() => choosePlatform(id)}
                className={`rounded-lg px-2 py-2 text-sm font-semibold ${platform === id ? 'bg-white text-indigo-700 shadow-sm' : 'text-slate-500 hover:text-slate-800'}`}
              >
                {label}
              </button>
            ))}
          </div>

          <div className="rounded-xl border border-slate-200 bg-slate-50 px-4 py-3">
            <p className="truncate text-sm font-bold text-slate-800">{article?.title || text.untitled}</p>
            <p className="mt-0.5 text-xs text-slate-500">
              {text.focusKeyword}
              {article?.focusKeyword || text.noKeyword}
              {text.length}
              {countPublishWords(article?.content ?? '')}
              {text.words}
            </p>
          </div>

          {platform === 'wordpress' && (
            <div className="space-y-3">
              <Field label={text.wpUrl}>
                <input
                  data-testid="input-wp-url"
                  type="url"
                  className={inputClass}
                  placeholder={text.wpUrlPlaceholder}
                  value={connections.wordpress.siteUrl}
                  onChange={(event) => edit('wordpress', { siteUrl: event.target.value })}
                />
              </Field>
              <Field label={text.wpUser}>
                <input
                  data-testid="input-wp-user"
                  type="text"
                  className={inputClass}
                  placeholder="admin"
                  value={connections.wordpress.username}
                  onChange={(event) => edit('wordpress', { username: event.target.value })}
                />
              </Field>
              <Field label={text.wpPassword}>
                <input
                  data-testid="input-wp-pass"
                  type="password"
                  autoComplete="off"
                  className={inputClass}
                  placeholder="xxxx xxxx xxxx xxxx"
                  value={connections.wordpress.applicationPassword}
                  onChange={(event) => edit('wordpress', { applicationPassword: event.target.value })}
                />
              </Field>
            </div>
          )}
          {platform === 'haravan' && (
            <div className="space-y-3">
              <Field label={text.hrvDomain}>
                <input
                  data-testid="input-hrv-domain"
                  type="text"
                  className={inputClass}
                  placeholder={text.hrvDomainPlaceholder}
                  value={connections.haravan.shopDomain}
                  onChange={(event) => edit('haravan', { shopDomain: event.target.value })}
                />
              </Field>
              <Field label={text.hrvToken}>
                <input
                  data-testid="input-hrv-token"
                  type="password"
                  autoComplete="off"
                  className={inputClass}
                  placeholder={text.hrvTokenPlaceholder}
                  value={connections.haravan.accessToken}
                  onChange={(event) => edit('haravan', { accessToken: event.target.value })}
                />
                <p className="mt-1 text-xs text-slate-500">
                  {text.hrvTokenHint}
                  <em>{text.hrvTokenPath}</em>.
                </p>
              </Field>
              <Field label={text.hrvBlogId}>
                <input
                  data-testid="input-hrv-blog-id"
                  type="text"
                  className={inputClass}
                  placeholder={text.hrvBlogIdPlaceholder}
                  value={connections.haravan.blogId ?? ''}
                  onChange={(event) => edit('haravan', { blogId: event.target.value })}
                />
              </Field>
            </div>
          )}
          {platform === 'webhook' && (
            <div className="space-y-3">
              <Field label={text.webhookUrl}>
                <input
                  data-testid="input-webhook-url"
                  type="url"
                  className={inputClass}
                  placeholder={text.webhookUrlPlaceholder}
                  value={connections.webhook.webhookUrl}
                  onChange={(event) => edit('webhook', { webhookUrl: event.target.value })}
                />
              </Field>
              <Field label={text.webhookToken}>
                <input
                  data-testid="input-webhook-token"
                  type="password"
                  autoComplete="off"
                  className={inputClass}
                  placeholder={text.webhookTokenPlaceholder}
                  value={connections.webhook.secretToken ?? ''}
                  onChange={(event) => edit('webhook', { secretToken: event.target.value })}
                />
              </Field>
            </div>
          )}

          <div>
            <p className="mb-1.5 text-xs font-bold uppercase tracking-wide text-slate-500">{text.statusLabel}</p>
            <div className="grid grid-cols-2 gap-2">
              <button
                type="button"
                data-testid="btn-status-draft"
                aria-pressed={status === 'draft'}
                onClick={() => setStatus('draft')}
                className={`rounded-xl border px-3 py-2 text-sm font-semibold ${status === 'draft' ? 'border-indigo-500 bg-indigo-50 text-indigo-700' : 'border-slate-200 text-slate-600 hover:border-slate-300'}`}
              >
                {text.statusDraft}
              </button>
              <button
                type="button"
                data-testid="btn-status-publish"
                aria-pressed={status === 'publish'}
                onClick={() => setStatus('publish')}
                className={`rounded-xl border px-3 py-2 text-sm font-semibold ${status === 'publish' ? 'border-emerald-500 bg-emerald-50 text-emerald-700' : 'border-slate-200 text-slate-600 hover:border-slate-300'}`}
              >
                {text.statusPublish}
              </button>
            </div>
          </div>

          {result && (
            <div
              ref={resultBox}
              data-testid="publish-result-box"
              role="status"
              className={`rounded-xl border px-4 py-3 text-sm ${result.success ? 'border-emerald-200 bg-emerald-50 text-emerald-800' : 'border-rose-200 bg-rose-50 text-rose-800'}`}
            >
              <p className="flex items-center gap-2 font-bold">
                {result.success ? <CheckCircle2 size={16} /> : <XCircle size={16} />}
                {result.success ? text.resultSuccess : text.resultFailure}
              </p>
              <p className="mt-1 break-words">{localize(result.message)}</p>
              {result.postUrl && (
                <a
                  href={result.postUrl}
                  target="_blank"
                  rel="noopener noreferrer"
                  data-testid="publish-result-link"
                  className="mt-2 inline-flex items-center gap-1 font-semibold underline"
                >
                  {text.viewPost} <ExternalLink size={14} />
                </a>
              )}
            </div>
          )}
        </div>

        <footer className="flex flex-wrap items-center justify-end gap-2 border-t border-slate-100 px-6 py-4">
          <button
            type="button"
            data-testid="btn-test-cms-connection"
            disabled={busy}
            onClick={test}
            className="mr-auto flex items-center gap-2 rounded-xl border border-slate-200 px-4 py-2 text-sm font-semibold text-slate-700 hover:bg-slate-50 disabled:opacity-50"
          >
            {testing && <Loader2 size={15} className="animate-spin motion-reduce:animate-none" />}
            {testing ? text.testing : text.test}
          </button>
          <button
            type="button"
            disabled={publishing}
            onClick={onClose}
            className="rounded-xl px-4 py-2 text-sm font-semibold text-slate-600 hover:bg-slate-100 disabled:opacity-50"
          >
            {text.cancel}
          </button>
          <button
            type="button"
            data-testid="btn-do-publish"
            disabled={busy}
            onClick={publish}
            className="flex items-center gap-2 rounded-xl bg-indigo-600 px-4 py-2 text-sm font-bold text-white hover:bg-indigo-700 disabled:opacity-50"
          >
            {publishing ? <Loader2 size={15} className="animate-spin motion-reduce:animate-none" /> : <Send size={15} />}
            {publishing ? text.publishing : text.publish}
          </button>
        </footer>
      </section>
    </div>
  );
}

const inputClass =
  'w-full rounded-xl border border-slate-200 px-3 py-2 font-mono text-sm text-slate-800 placeholder:font-sans placeholder:text-slate-400 focus:border-indigo-400 focus:outline-none focus:ring-2 focus:ring-indigo-100';

function Field({ label, children }: { label: string; children: ReactNode }) {
  return (
    <label className="block">
      <span className="mb-1 block text-xs font-bold text-slate-600">{label}</span>
      {children}
    </label>
  );
}
