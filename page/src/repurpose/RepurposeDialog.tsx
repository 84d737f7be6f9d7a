// The repurposing dialog: one tab per channel, each with its choices, one
// generate button and its result with a copy button. Its state is the shell's
// (useRepurpose), so the dialog itself can come and go.
import { Check, Copy, Layers, Loader2 } from 'lucide-react';
import { countRewriteWords, type RewriteStyle, type SocialPlatform } from '../engine';
import type { Dictionary } from '../i18n/dictionary';
import { useText } from '../i18n/language';
import { buttonTextOf, joinHashtags, newsletterCopy, socialPostCopy, videoScriptCopy } from './copyFormats';
import type { RepurposeTab, VideoDuration } from './generateRepurpose';
import type { Repurpose } from './useRepurpose';
import { DialogCloseButton } from '../ui/DialogCloseButton';

interface RepurposeDialogProps {
  repurpose: Repurpose;
  onClose: () => void;
}

const highlighted = 'border-indigo-500 bg-indigo-50 text-indigo-800 ring-2 ring-indigo-200';
const plain = 'border-slate-200 bg-white text-slate-700 hover:border-slate-300';
const generateButton =
  'flex w-full items-center justify-center gap-2 rounded-xl bg-gradient-to-r from-indigo-600 to-violet-600 px-4 py-3 text-sm font-bold text-white shadow-md shadow-indigo-200 hover:from-indigo-500 hover:to-violet-500 disabled:opacity-60';

export function RepurposeDialog({ repurpose, onClose }: RepurposeDialogProps) {
  const text = useText();
  const words = text.repurpose;
  const tabs: Array<[RepurposeTab, string, string]> = [
    ['rewrite', 'tab-repurpose-rewrite', words.tabRewrite],
    ['tiktok', 'tab-repurpose-tiktok', words.tabVideo],
    ['social', 'tab-repurpose-social', words.tabSocial],
    ['email', 'tab-repurpose-email', words.tabEmail],
  ];
  return (
    <div className="fixed inset-0 z-50 flex items-center justify-center bg-slate-900/60 p-4" role="presentation">
      <section
        data-testid="modal-multi-channel-repurposing"
        role="dialog"
        aria-modal="true"
        aria-label={words.title}
        className="flex max-h-full w-full max-w-4xl flex-col overflow-hidden rounded-3xl bg-white shadow-2xl"
      >
        <header className="flex items-start justify-between gap-4 border-b border-slate-100 px-6 py-4">
          <div className="flex items-start gap-3">
            <div className="rounded-2xl bg-violet-100 p-2.5 text-violet-700">
              <Layers size={20} />
            </div>
            <div>
              <h2 className="flex flex-wrap items-center gap-2 text-lg font-extrabold text-slate-900">
                {words.title}
                <span className="rounded-full bg-emerald-100 px-2 py-0.5 text-[11px] font-bold text-emerald-700">{words.badge}</span>
              </h2>
              <p className="mt-0.5 text-xs text-slate-500">{words.subtitle}</p>
            </div>
          </div>
          <DialogCloseButton testId="btn-close-repurposing-modal" label={words.close} onClose={onClose} />
        </header>

        <nav className="flex gap-1 overflow-x-auto border-b border-slate-100 px-4 pt-2" role="tablist">
          {tabs.map(([tab, testId, label]) => (
            <button
              key={tab}
              type="button"
              role="tab"
              data-testid={testId}
              aria-selected={repurpose.tab === tab}
              onClick={() => repurpose.chooseTab(tab)}
              className={`whitespace-nowrap border-b-2 px-3 py-2.5 text-xs font-bold ${repurpose.tab === tab ? 'border-indigo-600 text-indigo-700' : 'border-transparent text-slate-500 hover:text-slate-800'}`}
            >
              {label}
            </button>
          ))}
        </nav>

        <div className="min-h-0 flex-1 overflow-y-auto px-6 py-5">
          {repurpose.tab === 'rewrite' && <RewriteTab text={text} repurpose={repurpose} />}
          {repurpose.tab === 'tiktok' && <VideoTab text={text} repurpose={repurpose} />}
          {repurpose.tab === 'social' && <SocialTab text={text} repurpose={repurpose} />}
          {repurpose.tab === 'email' && <EmailTab text={text} repurpose={repurpose} />}
        </div>

        <footer className="flex items-center justify-between gap-3 border-t border-slate-100 bg-slate-50 px-6 py-3">
          <p className="text-[11px] font-semibold text-slate-400">{words.footer}</p>
          <button
            type="button"
            onClick={onClose}
            className="rounded-xl border border-slate-200 bg-white px-4 py-2 text-sm font-semibold text-slate-700 hover:bg-slate-100"
          >
            {words.close}
          </button>
        </footer>
      </section>
    </div>
  );
}

interface TabProps {
  text: Dictionary;
  repurpose: Repurpose;
}

function GenerateButton({
  testId,
  label,
  busyLabel,
  tab,
  repurpose,
}: {
  testId: string;
  label: string;
  busyLabel: string;
  tab: RepurposeTab;
  repurpose: Repurpose;
}) {
  return (
    <button
      type="button"
      data-testid={testId}
      disabled={repurpose.busy}
      onClick={() => void repurpose.generate(tab)}
      className={generateButton}
    >
      {repurpose.busy ? (
        <>
          <Loader2 size={16} className="animate-spin" /> {busyLabel}
        </>
      ) : (
        label
      )}
    </button>
  );
}

function CopyButton({
  testId,
  label,
  copyText,
  text,
  repurpose,
}: {
  testId: string;
  label: string;
  copyText: string;
  text: Dictionary;
  repurpose: Repurpose;
}) {
  return (
    <button
      type="button"
      data-testid={testId}
      onClick={() => void repurpose.copy(copyText)}
      className="flex items-center gap-1.5 whitespace-nowrap rounded-lg border border-slate-200 px-3 py-1.5 text-xs font-bold text-slate-700 hover:bg-slate-50"
    >
      {repurpose.copied ? <Check size={14} className="text-emerald-600" /> : <Copy size={14} />}
      {repurpose.copied ? text.repurpose.copied : label}
    </button>
  );
}

function RewriteTab({ text, repurpose }: TabProps) {
  const words = text.repurpose;
  const styles: Array<[RewriteStyle, string, string]> = [
    ['expert', words.styleExpert, words.styleExpertText],
    ['conversational', words.styleConversational, words.styleConversationalText],
    ['comparison', words.styleComparison, words.styleComparisonText],
    ['action_driven', words.styleActionDriven, words.styleActionDrivenText],
  ];
  const result = repurpose.results.rewrite;
  return (
    <div className="flex flex-col gap-4">
      <p className="rounded-2xl border border-amber-200 bg-amber-50 p-3 text-xs leading-relaxed text-amber-900">
        💡 <strong>{words.hintTitle}</strong> {words.hintText}
      </p>
      <p className="text-sm font-bold text-slate-800">{words.chooseStyle}</p>
      <div className="grid grid-cols-2 gap-2 lg:grid-cols-4">
        {styles.map(([style, title, description]) => (
          <button
            key={style}
            type="button"
            data-testid={`rewrite-style-${style}`}
            aria-pressed={repurpose.choices.style === style}
            onClick={() => repurpose.choose({ style })}
            className={`rounded-2xl border p-3 text-left ${repurpose.choices.style === style ? highlighted : plain}`}
          >
            <span className="block text-sm font-bold">{title}</span>
            <span className="mt-0.5 block text-xs text-slate-500">{description}</span>
          </button>
        ))}
      </div>
      <GenerateButton
        testId="btn-do-semantic-rewrite"
        label={words.doRewrite}
        busyLabel={words.rewriting}
        tab="rewrite"
        repurpose={repurpose}
      />
      {result !== null && (
        <div data-testid="repurpose-rewrite-result" className="flex flex-col gap-2">
          <div className="flex flex-wrap items-center justify-between gap-2">
            <p className="text-sm font-bold text-slate-800">{words.rewriteCaption.replace('{n}', String(countRewriteWords(result)))}</p>
            <div className="flex gap-2">
              <CopyButton testId="btn-copy-rewrite" label={words.copyMarkdown} copyText={result} text={text} repurpose={repurpose} />
              <button
                type="button"
                data-testid="btn-apply-rewritten-content"
                onClick={() => void repurpose.apply()}
                className="whitespace-nowrap rounded-lg bg-emerald-600 px-3 py-1.5 text-xs font-bold text-white hover:bg-emerald-700"
              >
                {words.apply}
              </button>
            </div>
          </div>
          {repurpose.applied && (
            <p data-testid="repurpose-applied" className="rounded-xl bg-emerald-50 px-3 py-2 text-xs font-bold text-emerald-700">
              {words.applied}
            </p>
          )}
          <pre className="max-h-72 overflow-y-auto whitespace-pre-wrap rounded-2xl border border-slate-200 bg-slate-50 p-4 font-mono text-xs leading-relaxed text-slate-800">
            {result}
          </pre>
        </div>
      )}
    </div>
  );
}

function VideoTab({ text, repurpose }: TabProps) {
  const words = text.repurpose;
  const script = repurpose.results.tiktok;
  const durations: VideoDuration[] = [30, 60, 90];
  const scenes = script && Array.isArray(script.scenes) ? script.scenes : [];
  return (
    <div className="flex flex-col gap-4">
      <p className="text-sm font-bold text-slate-800">{words.durationLabel}</p>
      <div className="flex gap-2">
        {durations.map((duration) => (
          <button
            key={duration}
            type="button"
            data-testid={`video-duration-${duration}`}
            aria-pressed={repurpose.choices.duration === duration}
            onClick={() => repurpose.choose({ duration })}
            className={`rounded-xl border px-4 py-2 text-sm font-bold ${repurpose.choices.duration === duration ? highlighted : plain}`}
          >
            {words.seconds.replace('{n}', String(duration))}
          </button>
        ))}
      </div>
      <GenerateButton
        testId="btn-do-video-script"
        label={words.doVideo}
        busyLabel={words.videoBusy}
        tab="tiktok"
        repurpose={repurpose}
      />
      {script !== null && (
        <div data-testid="repurpose-video-result" className="flex flex-col gap-3">
          <div className="flex flex-wrap items-start justify-between gap-2">
            <p className="text-sm font-bold text-slate-900">
              {words.videoTitle}
              {script.title}
            </p>
            <CopyButton
              testId="btn-copy-video"
              label={words.copyScript}
              copyText={videoScriptCopy(script)}
              text={text}
              repurpose={repurpose}
            />
          </div>
          <div className="rounded-2xl border border-rose-200 bg-rose-50 p-3 text-sm text-rose-900">
            <p className="text-xs font-bold uppercase tracking-wide">{words.videoHook}</p>
            <p className="mt-1 font-semibold">"{script.hook}"</p>
          </div>
          <p className="text-sm font-bold text-slate-800">{words.scenesHeading}</p>
          <ol className="flex flex-col gap-2">
            {scenes.map((scene, index) => (
              <li
                key={index}
                data-testid="video-scene"
                className="grid grid-cols-[6rem_1fr_1fr] gap-3 rounded-2xl border border-slate-200 p-3 text-xs"
              >
                <div>
                  <p className="font-bold text-slate-900">
                    {words.scene}
                    {String(scene?.sceneNumber ?? '')}
                  </p>
                  <p className="text-slate-500">{String(scene?.timeRange ?? '')}</p>
                </div>
                <div>
                  <p className="font-bold text-slate-600">{words.visualCue}</p>
                  <p className="text-slate-700">{String(scene?.visualCue ?? '')}</p>
                </div>
                <div>
                  <p className="font-bold text-slate-600">{words.voiceover}</p>
                  <p className="text-slate-800">"{String(scene?.voiceover ?? '')}"</p>
                </div>
              </li>
            ))}
          </ol>
          <p className="text-sm text-slate-700">
            <span className="font-bold">{words.callToAction}</span> {script.callToAction}
          </p>
          <p className="text-xs font-semibold text-indigo-700">{joinHashtags(script.hashtags)}</p>
        </div>
      )}
    </div>
  );
}

function SocialTab({ text, repurpose }: TabProps) {
  const words = text.repurpose;
  const post = repurpose.results.social;
  const platforms: Array<[SocialPlatform, string]> = [
    ['facebook', words.facebook],
    ['linkedin', words.linkedin],
  ];
  return (
    <div className="flex flex-col gap-4">
      <div className="flex gap-2">
        {platforms.map(([platform, label]) => (
          <button
            key={platform}
            type="button"
            data-testid={`social-platform-${platform}`}
            aria-pressed={repurpose.choices.platform === platform}
            onClick={() => repurpose.choose({ platform })}
            className={`rounded-xl border px-4 py-2 text-sm font-bold ${repurpose.choices.platform === platform ? highlighted : plain}`}
          >
            {label}
          </button>
        ))}
      </div>
      <GenerateButton
        testId="btn-do-social-post"
        label={words.doSocial}
        busyLabel={words.socialBusy}
        tab="social"
        repurpose={repurpose}
      />
      {post !== null && (
        <div data-testid="repurpose-social-result" className="flex flex-col gap-2">
          <div className="flex justify-end">
            <CopyButton
              testId="btn-copy-social"
              label={words.copyPost}
              copyText={socialPostCopy(post)}
              text={text}
              repurpose={repurpose}
            />
          </div>
          <article className="flex flex-col gap-3 rounded-2xl border border-slate-200 bg-white p-4 text-sm text-slate-800 shadow-sm">
            <p className="font-bold text-slate-900">{post.hook}</p>
            <p className="whitespace-pre-wrap">{post.body}</p>
            <p className="font-semibold">👉 {post.callToAction}</p>
            <p className="text-xs font-semibold text-indigo-700">{joinHashtags(post.hashtags)}</p>
          </article>
        </div>
      )}
    </div>
  );
}

function EmailTab({ text, repurpose }: TabProps) {
  const words = text.repurpose;
  const letter = repurpose.results.email;
  const subjects: unknown[] = letter && Array.isArray(letter.subjectLines) ? letter.subjectLines : [];
  const buttonText = letter ? buttonTextOf(letter.callToAction) : '';
  return (
    <div className="flex flex-col gap-4">
      <GenerateButton
        testId="btn-do-email-newsletter"
        label={words.doEmail}
        busyLabel={words.emailBusy}
        tab="email"
        repurpose={repurpose}
      />
      {letter !== null && (
        <div data-testid="repurpose-email-result" className="flex flex-col gap-3">
          <div className="flex flex-wrap items-start justify-between gap-2">
            <div>
              <p className="text-sm font-bold text-slate-800">{words.subjectsHeading}</p>
              <ol className="mt-1 flex flex-col gap-1 text-sm text-slate-700">
                {subjects.map((subject, index) => (
                  <li key={index}>
                    {index + 1}. {String(subject)}
                  </li>
                ))}
              </ol>
            </div>
            <CopyButton
              testId="btn-copy-email"
              label={words.copyEmail}
              copyText={newsletterCopy(letter)}
              text={text}
              repurpose={repurpose}
            />
          </div>
          {letter.previewText !== '' && (
            <p className="text-xs text-slate-600">
              <span className="font-bold">{words.preheader}</span> {letter.previewText}
            </p>
          )}
          <article className="flex flex-col gap-3 rounded-2xl border border-slate-200 bg-white p-5 text-sm text-slate-800 shadow-sm">
            <p className="font-bold">{letter.greeting}</p>
            <p className="whitespace-pre-wrap">{letter.body}</p>
            {letter.callToAction !== undefined && letter.callToAction !== null && (
              <span className="self-start rounded-xl bg-indigo-600 px-4 py-2 text-xs font-bold text-white">{buttonText}</span>
            )}
            <p className="text-slate-600">{letter.signOff}</p>
          </article>
        </div>
      )}
    </div>
  );
}
