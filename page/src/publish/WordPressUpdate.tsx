// The publish dialog's part for an article linked to a post or a shop article: which one
// an update writes to, and the question when the site changed it since it was read
// (overwrite, open the site's version where the target reads it back, cancel) or it is gone.
import { useEffect, useRef } from 'react';
import { AlertTriangle, Link2 } from 'lucide-react';
import { useLanguage } from '../i18n/language';
import { formatMessage, type Message } from '../i18n/messages';
import type { PublishResult } from './types';

export interface WordPressUpdateProps {
  // Which post or article an update writes to, and the conflict's heading, for the target.
  linked: Message;
  conflictTitle: Message;
  // A scheduled post the site did not publish on time.
  missed?: boolean;
  // A result that asks: a conflict or a deleted post.
  question: PublishResult | null;
  busy: boolean;
  onOverwrite: () => void;
  // Absent for a target whose version is not read back as an article.
  onOpenSiteVersion?: () => void;
  onPublishAsNew: () => void;
  onCancel: () => void;
}

const choice =
  'rounded-xl border px-3 py-1.5 text-sm font-semibold disabled:opacity-50 border-amber-300 bg-white text-amber-900 hover:bg-amber-100';

export function WordPressUpdate({
  linked,
  conflictTitle,
  missed = false,
  question,
  busy,
  onOverwrite,
  onOpenSiteVersion,
  onPublishAsNew,
  onCancel,
}: WordPressUpdateProps) {
  const language = useLanguage();
  const say = (message: Message) => formatMessage(message, language);
  // Below the fields of a small window: brought into view, as the result box is.
  const box = useRef<HTMLDivElement>(null);
  useEffect(() => {
    box.current?.scrollIntoView?.({ block: 'nearest' });
  }, [question]);
  return (
    <>
      <p
        data-testid="wp-linked-post"
        className="flex items-start gap-2 rounded-xl border border-indigo-100 bg-indigo-50 px-4 py-3 text-xs text-indigo-800"
      >
        <Link2 size={15} className="mt-px shrink-0" />
        {say(linked)}
      </p>
      {missed && (
        <p
          data-testid="wp-missed-schedule"
          role="status"
          className="rounded-xl border border-amber-300 bg-amber-50 px-4 py-3 text-xs text-amber-900"
        >
          {say({ code: 'page.wpMissedSchedule' })}
        </p>
      )}
      {question && (
        <div
          ref={box}
          data-testid="wp-conflict"
          role="alertdialog"
          aria-labelledby="wp-conflict-title"
          className="rounded-xl border border-amber-300 bg-amber-50 px-4 py-3 text-sm text-amber-900"
        >
          <p id="wp-conflict-title" className="flex items-center gap-2 font-bold">
            <AlertTriangle size={16} />
            {question.conflict ? say(conflictTitle) : say(question.message)}
          </p>
          {question.conflict && <p className="mt-1">{say(question.message)}</p>}
          <div className="mt-3 flex flex-wrap gap-2">
            {question.conflict ? (
              <>
                <button type="button" data-testid="btn-wp-conflict-overwrite" disabled={busy} onClick={onOverwrite} className={choice}>
                  {say({ code: 'page.wpConflictOverwrite' })}
                </button>
                {onOpenSiteVersion && (
                  <button
                    type="button"
                    data-testid="btn-wp-conflict-open-site"
                    disabled={busy || !question.post}
                    onClick={onOpenSiteVersion}
                    className={choice}
                  >
                    {say({ code: 'page.wpConflictOpenSite' })}
                  </button>
                )}
              </>
            ) : (
              <button type="button" data-testid="btn-wp-publish-as-new" disabled={busy} onClick={onPublishAsNew} className={choice}>
                {say({ code: 'page.wpPublishAsNew' })}
              </button>
            )}
            <button type="button" data-testid="btn-wp-conflict-cancel" disabled={busy} onClick={onCancel} className={choice}>
              {say({ code: 'page.wpConflictCancel' })}
            </button>
          </div>
        </div>
      )}
    </>
  );
}
