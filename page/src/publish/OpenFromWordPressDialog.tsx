// The saved WordPress site's posts, a page at a time, with a search and a status
// filter; opening one makes (or reopens) the library article linked to it. Shown from
// My Articles and the workspace's menu through showOpenFromWordPress.
import { useCallback, useEffect, useMemo, useState, useSyncExternalStore } from 'react';
import { ChevronLeft, ChevronRight, CloudDownload, Loader2, Search } from 'lucide-react';
import type { RemotePost } from '../engine';
import { errorText } from '../i18n/errorText';
import { useLanguage } from '../i18n/language';
import { formatMessage, MessageError, type Message, type MessageCode } from '../i18n/messages';
import type { Article } from '../model/types';
import { DialogCloseButton } from '../ui/DialogCloseButton';
import { DialogFrame } from '../ui/DialogFrame';
import { storedConnection } from './connections';
import { missingField } from './target';
import type { Sender } from './runPublishOperation';
import { wordpressTarget } from './wordpress';
import {
  linkedArticle,
  listPosts,
  postScore,
  postStatuses,
  readPost,
  missedSchedule,
  siteKey,
  type PostQuery,
  type PostStatusFilter,
} from './wordpressPosts';

// Whether the dialog is asked for: one flag for the whole page, set by its buttons.
let shown = false;
const listeners = new Set<() => void>();
const setShown = (next: boolean) => {
  shown = next;
  listeners.forEach((listener) => listener());
};
export const showOpenFromWordPress = () => setShown(true);
const subscribe = (listener: () => void) => {
  listeners.add(listener);
  return () => void listeners.delete(listener);
};

export const statusCodes: Record<string, MessageCode> = {
  '': 'page.wpStatusAll',
  draft: 'page.wpStatusDraft',
  future: 'page.wpStatusFuture',
  private: 'page.wpStatusPrivate',
  publish: 'page.wpStatusPublish',
  pending: 'page.wpStatusPending',
};

export interface OpenFromWordPressDialogProps {
  articles: readonly Article[];
  // The post as read, under the site key it is linked with.
  onOpen: (site: string, post: RemotePost) => void;
  send?: Sender;
}

export function OpenFromWordPressDialog(props: OpenFromWordPressDialogProps) {
  const open = useSyncExternalStore(subscribe, () => shown);
  return open ? <PostsDialog {...props} onClose={() => setShown(false)} /> : null;
}

interface Listing {
  posts: RemotePost[];
  pages: number;
}

function PostsDialog({ articles, onOpen, send, onClose }: OpenFromWordPressDialogProps & { onClose: () => void }) {
  const language = useLanguage();
  const say = useCallback(
    (message: Message | MessageCode) => formatMessage(typeof message === 'string' ? { code: message } : message, language),
    [language],
  );
  const connection = useMemo(() => storedConnection(wordpressTarget), []);
  const configured = !missingField(wordpressTarget, connection);
  const site = configured ? siteKey(connection) : '';
  const [query, setQuery] = useState<PostQuery>({ status: '', search: '', page: 1 });
  const [typed, setTyped] = useState('');
  const [listing, setListing] = useState<Listing | null>(null);
  const [loading, setLoading] = useState(false);
  const [opening, setOpening] = useState<number | string | null>(null);
  const [failure, setFailure] = useState<Message | string | null>(null);

  const failed = (error: unknown) =>
    setFailure(error instanceof MessageError ? { code: error.code, params: error.params } : errorText(error, language));

  useEffect(() => {
    if (!configured) return;
    let current = true;
    setLoading(true);
    setFailure(null);
    listPosts(connection, query, send)
      .then((result) => {
        if (!current) return;
        if (result.success) setListing({ posts: result.posts ?? [], pages: Math.max(1, result.totalPages ?? 1) });
        else setFailure(result.message);
      })
      .catch((error: unknown) => current && failed(error))
      .finally(() => current && setLoading(false));
    return () => {
      current = false;
    };
    // The connection is read once per opening; `failed` only formats.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [configured, query]);

  // A row's score is the post's content read as an article, scored once per listing.
  const scores = useMemo(() => new Map((listing?.posts ?? []).map((post) => [post.id, postScore(post)])), [listing]);
  const dates = useMemo(
    () => new Intl.DateTimeFormat(language === 'en' ? 'en-US' : 'vi-VN', { dateStyle: 'medium', timeStyle: 'short' }),
    [language],
  );
  const dateOf = (post: RemotePost) => {
    const date = new Date(`${post.dateGmt}Z`);
    return Number.isNaN(date.getTime()) ? '' : dates.format(date);
  };

  const openPost = async (post: RemotePost) => {
    if (post.id === undefined) return;
    setOpening(post.id);
    setFailure(null);
    try {
      const known = linkedArticle(articles, site, Number(post.id));
      // An article the post was opened as before is opened as it is, not read again.
      if (known) {
        onOpen(site, post);
        setShown(false);
        return;
      }
      const result = await readPost(connection, post.id, send);
      if (result.success && result.post) {
        onOpen(site, result.post);
        setShown(false);
      } else setFailure(result.message);
    } catch (error) {
      failed(error);
    } finally {
      setOpening(null);
    }
  };

  const search = () => setQuery((current) => ({ ...current, search: typed, page: 1 }));
  const pages = listing?.pages ?? 1;
  const turn = (step: number) => setQuery((current) => ({ ...current, page: Math.min(pages, Math.max(1, current.page + step)) }));
  const control =
    'rounded-xl border border-slate-200 px-3 py-2 text-sm text-slate-800 focus:border-indigo-400 focus:outline-none focus:ring-2 focus:ring-indigo-100';

  return (
    <DialogFrame testId="modal-open-from-wordpress" labelledBy="open-wp-title" shade="dark" className="max-h-full w-full max-w-3xl">
      <header className="flex items-start gap-3">
        <span className="flex h-10 w-10 shrink-0 items-center justify-center rounded-xl bg-indigo-600 text-white">
          <CloudDownload size={20} />
        </span>
        <div className="min-w-0 flex-1">
          <h2 id="open-wp-title" className="text-lg font-extrabold text-slate-900">
            {say('page.wpOpenButton')}
          </h2>
          {configured && <p className="truncate text-xs text-slate-500">{say({ code: 'page.wpOpenSubtitle', params: { site } })}</p>}
        </div>
        <DialogCloseButton testId="btn-close-open-wp" label={say('page.wpOpenClose')} onClose={onClose} />
      </header>

      {!configured ? (
        <p data-testid="wp-open-no-site" className="rounded-xl border border-amber-200 bg-amber-50 px-4 py-3 text-sm text-amber-800">
          {say('page.wpOpenNoSite')}
        </p>
      ) : (
        <>
          <form
            className="flex flex-wrap gap-2"
            onSubmit={(event) => {
              event.preventDefault();
              search();
            }}
          >
            <label className="relative min-w-0 flex-1">
              <Search size={15} className="pointer-events-none absolute left-3 top-1/2 -translate-y-1/2 text-slate-400" />
              <input
                data-testid="input-wp-post-search"
                type="search"
                aria-label={say('page.wpOpenSearch')}
                placeholder={say('page.wpOpenSearch')}
                value={typed}
                onChange={(event) => setTyped(event.target.value)}
                onBlur={() => typed !== query.search && search()}
                className={`${control} w-full pl-9`}
              />
            </label>
            <select
              data-testid="select-wp-post-status"
              aria-label={say('page.wpOpenStatusFilter')}
              value={query.status}
              onChange={(event) => setQuery((current) => ({ ...current, status: event.target.value as PostStatusFilter, page: 1 }))}
              className={control}
            >
              {postStatuses.map((status) => (
                <option key={status} value={status}>
                  {say(statusCodes[status]!)}
                </option>
              ))}
            </select>
          </form>

          {failure && (
            <p
              data-testid="wp-open-failure"
              role="alert"
              className="rounded-xl border border-rose-200 bg-rose-50 px-4 py-3 text-sm text-rose-800"
            >
              {typeof failure === 'string' ? failure : say(failure)}
            </p>
          )}

          <div className="min-h-0 flex-1 overflow-y-auto rounded-xl border border-slate-200">
            <table className="w-full table-fixed text-left text-sm">
              <thead className="sticky top-0 bg-slate-50 text-xs font-bold uppercase tracking-wide text-slate-500">
                <tr>
                  <th className="px-3 py-2">{say('page.wpOpenColumnTitle')}</th>
                  <th className="w-28 px-3 py-2">{say('page.wpOpenColumnStatus')}</th>
                  <th className="w-40 px-3 py-2">{say('page.wpOpenColumnDate')}</th>
                  <th className="w-28 whitespace-nowrap px-3 py-2 text-right">{say('page.wpOpenColumnScore')}</th>
                  <th className="w-24 px-3 py-2" />
                </tr>
              </thead>
              <tbody>
                {(listing?.posts ?? []).map((post) => {
                  const known = linkedArticle(articles, site, Number(post.id)) !== undefined;
                  const score = scores.get(post.id) ?? 0;
                  return (
                    <tr key={String(post.id)} data-testid={`wp-post-row-${post.id}`} className="border-t border-slate-100">
                      <td className="truncate px-3 py-2 font-semibold text-slate-800" title={post.title}>
                        {post.title || say('page.wpOpenUntitled')}
                        {known && <span className="ml-2 text-xs font-normal text-indigo-600">{say('page.wpOpenInLibrary')}</span>}
                      </td>
                      <td className="px-3 py-2 text-slate-600" data-status={post.status}>
                        {statusCodes[post.status] ? say(statusCodes[post.status]!) : post.status}
                        {missedSchedule(post) && (
                          <span
                            data-testid={`wp-post-missed-${post.id}`}
                            title={say('page.wpMissedSchedule')}
                            className="ml-1 text-amber-600"
                          >
                            ⚠
                          </span>
                        )}
                      </td>
                      <td className="px-3 py-2 text-slate-600">{dateOf(post)}</td>
                      <td className="px-3 py-2 text-right">
                        <span
                          data-testid={`wp-post-score-${post.id}`}
                          className={`rounded-full px-2 py-0.5 text-xs font-bold ${score >= 80 ? 'bg-emerald-100 text-emerald-700' : score >= 50 ? 'bg-amber-100 text-amber-700' : 'bg-rose-100 text-rose-700'}`}
                        >
                          {score}
                        </span>
                      </td>
                      <td className="px-3 py-2 text-right">
                        <button
                          type="button"
                          data-testid={`btn-open-wp-post-${post.id}`}
                          disabled={opening !== null}
                          onClick={() => void openPost(post)}
                          className="inline-flex items-center gap-1 rounded-lg bg-indigo-600 px-3 py-1.5 text-xs font-bold text-white hover:bg-indigo-700 disabled:opacity-50"
                        >
                          {opening === post.id && <Loader2 size={13} className="animate-spin motion-reduce:animate-none" />}
                          {say(known ? 'page.wpOpenAgain' : 'page.wpOpenPost')}
                        </button>
                      </td>
                    </tr>
                  );
                })}
              </tbody>
            </table>
            {loading && (
              <p data-testid="wp-open-loading" className="flex items-center justify-center gap-2 px-3 py-6 text-sm text-slate-500">
                <Loader2 size={15} className="animate-spin motion-reduce:animate-none" /> {say('page.wpOpenLoading')}
              </p>
            )}
            {!loading && listing && listing.posts.length === 0 && (
              <p data-testid="wp-open-empty" className="px-3 py-6 text-center text-sm text-slate-500">
                {say('page.wpOpenEmpty')}
              </p>
            )}
          </div>

          <footer className="flex items-center justify-end gap-2">
            <span data-testid="wp-open-page" className="mr-auto text-xs text-slate-500">
              {say({ code: 'page.wpOpenPage', params: { page: query.page, pages } })}
            </span>
            <button
              type="button"
              data-testid="btn-wp-posts-previous"
              disabled={loading || query.page <= 1}
              onClick={() => turn(-1)}
              className="flex items-center gap-1 rounded-xl border border-slate-200 px-3 py-1.5 text-sm font-semibold text-slate-700 hover:bg-slate-50 disabled:opacity-50"
            >
              <ChevronLeft size={15} /> {say('page.wpOpenPrevious')}
            </button>
            <button
              type="button"
              data-testid="btn-wp-posts-next"
              disabled={loading || query.page >= pages}
              onClick={() => turn(1)}
              className="flex items-center gap-1 rounded-xl border border-slate-200 px-3 py-1.5 text-sm font-semibold text-slate-700 hover:bg-slate-50 disabled:opacity-50"
            >
              {say('page.wpOpenNext')} <ChevronRight size={15} />
            </button>
          </footer>
        </>
      )}
    </DialogFrame>
  );
}

// The button of My Articles' header.
export function OpenFromWordPressButton({ className }: { className: string }) {
  const language = useLanguage();
  return (
    <button type="button" data-testid="btn-open-from-wordpress" onClick={showOpenFromWordPress} className={className}>
      <CloudDownload size={16} /> {formatMessage({ code: 'page.wpOpenButton' }, language)}
    </button>
  );
}
