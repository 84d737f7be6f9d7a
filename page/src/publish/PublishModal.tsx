// The one dialog through which an article leaves for a CMS. It stays mounted
// above the screens, so its target, status and last result outlive closing it,
// switching screens and switching articles; only the fields reload on opening.
import { useEffect, useRef, useState } from 'react';
import { CheckCircle2, ExternalLink, Loader2, RefreshCw, Send, Share2, XCircle } from 'lucide-react';
import { countPublishWords, toWordPressBlocksOver, type RemotePost } from '../engine';
import { errorText } from '../i18n/errorText';
import { useLanguage, useText } from '../i18n/language';
import { useLocalizedDialogue } from '../i18n/localizedDialogue';
import { formatMessage, MessageError, type Message, type MessageCode } from '../i18n/messages';
import type { Article, HaravanArticleLink, WordPressPostLink, WordPressPostOptions } from '../model/types';
import { ConnectionFields } from './ConnectionFields';
import { saveConnection, storedConnections, type Connections } from './connections';
import { publishRequestOf } from './publishRequestOf';
import { runTarget } from './runTarget';
import { missingField, type ConnectionFields as Fields } from './target';
import { publishTargets } from './targets';
import { wordpressTarget } from './wordpress';
import type { PublishPlatform, PublishResult, PublishStatus } from './types';
import { WordPressFields } from './WordPressFields';
import { WordPressUpdate } from './WordPressUpdate';
import { readSite, wordPressMembers, type SiteFacts } from './postOptions';
import { linkAfterUpdate, missedSchedule, siteKey, updatePost } from './wordpressPosts';
import { shopKey, shopLinkOf, updateShopArticle } from './haravanArticles';
import { DialogCloseButton } from '../ui/DialogCloseButton';

export interface PublishModalProps {
  open: boolean;
  onClose: () => void;
  article: Article | undefined;
  // A post or shop article now at this address: the article remembers it, so that other
  // articles can link to it.
  onPublished?: (articleId: string, publishedUrl: string) => void;
  // A linked article's post after an update, or none once the post is gone and the
  // article is to be published as a new one.
  onLinked?: (articleId: string, link: WordPressPostLink | undefined) => void;
  // The shop article a publish or an update made, or none once it is gone.
  onShopLinked?: (articleId: string, link: HaravanArticleLink | undefined) => void;
  // The site's version of a post that changed after it was opened, as a new article.
  onOpenSiteVersion?: (articleId: string, site: string, post: RemotePost) => void;
  // The article's WordPress post fields as last set in the dialog.
  onOptions?: (articleId: string, options: WordPressPostOptions) => void;
}

// A thrown failure as a parameter of the prefix: a message of the program's own, or the
// error's text in the interface language.
const detailOf = (error: unknown, language: string): Message | string =>
  error instanceof MessageError ? { code: error.code, params: error.params } : errorText(error, language);

// Fields the page left out (tags the site refused) beside those the site did not take.
const withMissed = (result: PublishResult, missed: string[]): PublishResult =>
  result.success && missed.length > 0 ? { ...result, notWritten: [...(result.notWritten ?? []), ...missed] } : result;

const fieldCodes: Record<string, MessageCode> = {
  seoTitle: 'page.wpFieldSeoTitle',
  metaDescription: 'page.wpFieldMetaDescription',
  focusKeyword: 'page.wpFieldFocusKeyword',
  tags: 'page.wpFieldTags',
  featuredImage: 'page.wpFieldFeaturedImageAddress',
};

export function PublishModal({
  open,
  onClose,
  article,
  onPublished,
  onLinked,
  onShopLinked,
  onOpenSiteVersion,
  onOptions,
}: PublishModalProps) {
  const language = useLanguage();
  const dictionary = useText();
  const text = dictionary.publish;
  const say = (message: Message) => formatMessage(message, language);
  const dialogue = useLocalizedDialogue();
  const [platform, setPlatform] = useState<PublishPlatform>('wordpress');
  const [connections, setConnections] = useState<Connections | null>(null);
  const [status, setStatus] = useState<PublishStatus>('draft');
  const [publishing, setPublishing] = useState(false);
  const [testing, setTesting] = useState(false);
  const [result, setResult] = useState<PublishResult | null>(null);
  const [updating, setUpdating] = useState(false);
  // The saved site's index and categories, read once per opening and site.
  const [facts, setFacts] = useState<{ site: string; facts: SiteFacts | null } | null>(null);
  // The post's fields are shown on demand: only then is the site asked for its index and
  // categories, so a dialog opened and left sends nothing.
  const [fieldsShown, setFieldsShown] = useState(false);

  useEffect(() => {
    if (open) setConnections(storedConnections(publishTargets));
  }, [open]);

  const stored = connections?.wordpress;
  const storedSite = stored && !missingField(wordpressTarget, stored) ? siteKey(stored) : '';
  useEffect(() => {
    // Read again at every opening: the site may have gained or lost its SEO plugin.
    if (!open) setFacts(null);
    if (!open || !fieldsShown || !stored || storedSite === '') return;
    let current = true;
    setFacts({ site: storedSite, facts: null });
    readSite(stored)
      .catch((): SiteFacts => ({ categories: [] }))
      .then((read) => current && setFacts({ site: storedSite, facts: read }));
    return () => {
      current = false;
    };
    // Read for the site the dialog opened with, not on every keystroke in its fields.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [open, fieldsShown, storedSite]);

  // The fields can push the result below the fold of a small window: bring it into view.
  const resultBox = useRef<HTMLDivElement>(null);
  useEffect(() => {
    resultBox.current?.scrollIntoView?.({ block: 'nearest' });
  }, [result, open, connections]);

  if (!open || !connections) return null;
  const busy = testing || publishing || updating;
  const siteFacts = facts && platform === 'wordpress' && facts.site === storedSite ? facts.facts : null;
  const target = publishTargets.find((candidate) => candidate.platform === platform)!;

  const choosePlatform = (next: PublishPlatform) => {
    if (next !== platform) setResult(null);
    setPlatform(next);
  };
  const edit = (change: Fields) =>
    setConnections((current) => current && { ...current, [platform]: { ...current[platform], ...change } });

  const test = async () => {
    setResult(null);
    setTesting(true);
    try {
      const typed = connections[platform];
      if (missingField(target, typed)) {
        await dialogue.alert({ code: target.missingForTest });
        return;
      }
      await saveConnection(target, typed);
      setResult(await runTarget(target, typed));
    } catch (error) {
      setResult({ platform, success: false, message: { code: 'publish.testFailed', params: { detail: detailOf(error, language) } } });
    } finally {
      setTesting(false);
    }
  };

  const publish = async () => {
    if (!article || article.content.trim() === '') {
      await dialogue.alert({ code: 'publish.emptyBody' });
      return;
    }
    setPublishing(true);
    setResult(null);
    const request = publishRequestOf(article, status);
    try {
      const typed = connections[platform];
      if (missingField(target, typed)) {
        await dialogue.alert({ code: target.missingForPublish });
        return;
      }
      await saveConnection(target, typed);
      let sent = request;
      let missed: string[] = [];
      if (platform === 'wordpress') {
        // Pressed before the site's index was read: read it now, so the SEO fields go where the site keeps them.
        const members = await wordPressMembers(typed, article, siteFacts ?? (await readSite(typed).catch(() => null)));
        sent = { ...request, ...members.members };
        missed = members.missed;
      }
      const published = withMissed(await runTarget(target, typed, sent), missed);
      setResult(published);
      if (published.success && published.postUrl && target.givesAddress) onPublished?.(article.id, published.postUrl);
      const shopLink = platform === 'haravan' ? shopLinkOf(typed, published) : undefined;
      if (shopLink) onShopLinked?.(article.id, shopLink);
    } catch (error) {
      setResult({ platform, success: false, message: { code: 'publish.failed', params: { detail: detailOf(error, language) } } });
    } finally {
      setPublishing(false);
    }
  };

  // The linked post's update: only for the site it was opened from.
  const typedSite = platform === 'wordpress' ? connections.wordpress : undefined;
  const link = article?.wordpressPost;
  const linked = link && typedSite && !missingField(target, typedSite) && siteKey(typedSite) === link.siteUrl ? link : undefined;
  // A shop article the article was published as: only for that shop.
  const typedShop = platform === 'haravan' ? connections.haravan : undefined;
  const shopLink = article?.haravanArticle;
  const linkedShop =
    shopLink && typedShop && !missingField(target, typedShop) && shopKey(typedShop) === shopLink.shop ? shopLink : undefined;
  const updateShop = async (overwrite: boolean) => {
    if (!article || !linkedShop || !typedShop) return;
    await saveConnection(target, typedShop);
    const updated = await updateShopArticle(target, typedShop, linkedShop, publishRequestOf(article, status), overwrite);
    setResult(updated);
    if (updated.success) {
      onShopLinked?.(article.id, shopLinkOf(typedShop, updated) ?? linkedShop);
      if (updated.postUrl) onPublished?.(article.id, updated.postUrl);
    }
  };
  const update = async (overwrite: boolean) => {
    if (!article || ((!linked || !typedSite) && !linkedShop)) return;
    setUpdating(true);
    setResult(null);
    try {
      if (linkedShop) {
        await updateShop(overwrite);
        return;
      }
      if (!linked || !typedSite) return;
      await saveConnection(target, typedSite);
      const members = await wordPressMembers(typedSite, article, siteFacts ?? (await readSite(typedSite).catch(() => null)), {
        update: true,
      });
      const updated = withMissed(await updatePost(typedSite, article, overwrite, members.members), members.missed);
      setResult(updated);
      if (updated.success) {
        onLinked?.(
          article.id,
          linkAfterUpdate(article, updated.modified, toWordPressBlocksOver(article.content, linked.markup), members.members.seoPlugin),
        );
        if (updated.postUrl) onPublished?.(article.id, updated.postUrl);
      }
    } catch (error) {
      setResult({ platform, success: false, message: { code: 'publish.failed', params: { detail: detailOf(error, language) } } });
    } finally {
      setUpdating(false);
    }
  };
  const openSiteVersion = () => {
    if (!article || !linked || !result?.post) return;
    onOpenSiteVersion?.(article.id, linked.siteUrl, result.post);
    setResult(null);
    onClose();
  };
  const publishAsNew = () => {
    if (!article) return;
    if (linkedShop) onShopLinked?.(article.id, undefined);
    else onLinked?.(article.id, undefined);
    setResult(null);
  };
  const question = result && (result.conflict || result.deleted) ? result : null;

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
            {publishTargets.map(({ platform: id, tabLabel }) => (
              <button
                key={id}
                type="button"
                role="tab"
                aria-selected={platform === id}
                data-testid={`tab-platform-${id}`}
                onClick={() => choosePlatform(id)}
                className={`rounded-lg px-2 py-2 text-sm font-semibold ${platform === id ? 'bg-white text-indigo-700 shadow-sm' : 'text-slate-500 hover:text-slate-800'}`}
              >
                {tabLabel(dictionary)}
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

          <ConnectionFields fields={target.fields} connection={connections[platform]} onEdit={edit} look="dialog" />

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

          {platform === 'wordpress' && article && storedSite !== '' && (
            <WordPressFields
              article={article}
              facts={siteFacts}
              shown={fieldsShown}
              onToggle={() => setFieldsShown((shown) => !shown)}
              onChange={(options) => onOptions?.(article.id, options)}
            />
          )}

          {(linked || linkedShop) && (
            <WordPressUpdate
              linked={
                linked
                  ? { code: 'page.wpLinkedPost', params: { id: linked.postId, site: linked.siteUrl } }
                  : { code: 'page.hrvLinkedArticle', params: { id: linkedShop!.articleId, shop: linkedShop!.shop } }
              }
              conflictTitle={{ code: linked ? 'page.wpConflictTitle' : 'page.hrvConflictTitle' }}
              missed={!!linked && missedSchedule(linked)}
              question={question}
              busy={busy}
              onOverwrite={() => void update(true)}
              {...(linked ? { onOpenSiteVersion: openSiteVersion } : {})}
              onPublishAsNew={publishAsNew}
              onCancel={() => setResult(null)}
            />
          )}

          {result && !question && (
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
              <p className="mt-1 break-words">{say(result.message)}</p>
              {result.notWritten && result.notWritten.length > 0 && (
                <p data-testid="publish-not-written" className="mt-1 break-words">
                  {say({
                    code: 'page.wpNotWritten',
                    params: {
                      fields: result.notWritten
                        .map((field) => (fieldCodes[field] ? say({ code: fieldCodes[field] }) : field))
                        .join(', '),
                    },
                  })}
                </p>
              )}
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
            disabled={publishing || updating}
            onClick={onClose}
            className="rounded-xl px-4 py-2 text-sm font-semibold text-slate-600 hover:bg-slate-100 disabled:opacity-50"
          >
            {text.cancel}
          </button>
          {(linked || linkedShop) && (
            <button
              type="button"
              data-testid="btn-update-wp-post"
              disabled={busy}
              onClick={() => void update(false)}
              className="flex items-center gap-2 rounded-xl bg-emerald-600 px-4 py-2 text-sm font-bold text-white hover:bg-emerald-700 disabled:opacity-50"
            >
              {updating ? <Loader2 size={15} className="animate-spin motion-reduce:animate-none" /> : <RefreshCw size={15} />}
              {say({ code: updating ? 'page.wpUpdating' : 'page.wpUpdatePost' })}
            </button>
          )}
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
