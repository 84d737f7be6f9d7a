// The middle column: title, meta description, featured image and the body as
// rich text, kept in step with the article's stored Markdown.
import { memo, useCallback, useEffect, useLayoutEffect, useMemo, useRef, useState } from 'react';
import { EditorContent, useEditor, useEditorState } from '@tiptap/react';
import StarterKit from '@tiptap/starter-kit';
import { Placeholder } from '@tiptap/extensions';
import { redoDepth, undoDepth } from '@tiptap/pm/history';
import { countEditorWords, markdownToHtml, readingTimeMinutes } from '../../engine';
import { dictionaryFor } from '../../i18n/dictionary';
import { useLanguage } from '../../i18n/language';
import { formatText } from '../../i18n/formatText';
import { SaveStatusFooter } from '../../persistence/SaveStatusLabel';
import { liveArticle, useLiveArticle, type LibrarySource, type SaveStatusSource } from '../../persistence/useProjectSession';
import type { Article } from '../../model/types';
import { blockwiseMarkdown } from './blockwiseMarkdown';
import { EditorToolbar } from './EditorToolbar';
import { editorLink } from './editorLink';
import { editorTable } from './editorTable';
import { LinkTools } from './LinkTools';
import { cleanPastedHtml, cleanPastedText } from './pastedHtml';
import { ImageBlock } from './imageBlock';
import { WordPressBlock } from './wordPressBlock';
import { useImageAddress } from '../../images/localImages';

const fallbackPicture = 'https://images.unsplash.com/photo-1455390582262-044cdead277a?auto=format&fit=crop&w=1200&q=80';

// The session the article lives in: the canvas follows the body there, as it
// changes on every keystroke, not in `article`, which may be of an earlier
// keystroke (the workspace is not rendered again for each one).
type CanvasSession = LibrarySource & SaveStatusSource;

interface EditorCanvasProps {
  article: Article;
  session: CanvasSession;
  patch: (patch: Partial<Article>) => void;
  onAutoWrite?: () => void;
  aiWriting: boolean;
}

export function EditorCanvas({ article, session, patch, onAutoWrite, aiWriting }: EditorCanvasProps) {
  const language = useLanguage();
  const patchRef = useRef(patch);
  patchRef.current = patch;
  const text = dictionaryFor(language);
  // Read when the editor is empty, so a language switch reaches it without a new editor.
  const placeholderRef = useRef(text.editorCanvas.bodyPlaceholder);
  placeholderRef.current = text.editorCanvas.bodyPlaceholder;
  const titleField = useRef<HTMLTextAreaElement>(null);

  // A long title wraps onto more lines instead of scrolling out of sight.
  useLayoutEffect(() => {
    const field = titleField.current;
    if (!field) return;
    const fit = () => {
      field.style.height = 'auto';
      field.style.height = `${field.scrollHeight}px`;
    };
    fit();
    if (typeof ResizeObserver === 'undefined') return;
    const observer = new ResizeObserver(fit);
    observer.observe(field);
    return () => observer.disconnect();
  }, [article.title]);

  // The Markdown the editor's document is known to show: the body it was made
  // from, then the last one it wrote or took from outside.
  const shown = useRef(article.content);
  // The body the document was last made from, and the Markdown the editor makes
  // of that document (found at the first change): the converter may write the
  // same body in another form (`*` items, lines joined by single line feeds), and
  // a document that comes back to that form is that body unchanged, not an edit.
  const origin = useRef<{ content: string; markdown?: string }>({ content: article.content });
  const articleId = article.id;
  const [editorMarkdown] = useState(blockwiseMarkdown);
  const [linkFormOpen, setLinkFormOpen] = useState(false);
  const openLinkForm = useCallback(() => setLinkFormOpen(true), []);
  const closeLinkForm = useCallback(() => setLinkFormOpen(false), []);
  // Built once: the editor compares its options on every render and, when one
  // differs, sets them all again and redraws its whole view.
  const [options] = useState(() => ({
    extensions: [
      // Only what the stored Markdown keeps: a code block, a highlight, a strike,
      // an underline, inline code, a rule or a fourth heading level would show
      // until the article is opened again, and then be gone.
      StarterKit.configure({
        code: false,
        codeBlock: false,
        heading: { levels: [1, 2, 3] },
        horizontalRule: false,
        link: false,
        strike: false,
        underline: false,
      }),
      editorLink(openLinkForm),
      ...editorTable,
      Placeholder.configure({ placeholder: () => placeholderRef.current }),
      ImageBlock,
      WordPressBlock,
    ],
    content: withClosingParagraph(markdownToHtml(article.content)),
    editorProps: {
      attributes: { class: 'quillora-editor', 'data-testid': 'editor-content' },
      transformPastedHTML: cleanPastedHtml,
      transformPastedText: cleanPastedText,
    },
  }));
  const editor = useEditor({
    ...options,
    onUpdate: ({ editor: changed, transaction }) => {
      origin.current.markdown ??= editorMarkdown(changed, transaction.before);
      const markdown = editorMarkdown(changed);
      const content = markdown === origin.current.markdown ? origin.current.content : markdown;
      shown.current = content;
      // An edit the Markdown does not carry (a space ending a paragraph, a
      // highlight) leaves the article as it is: nothing to write or save.
      if (content !== liveArticle(session, articleId)?.content) patchRef.current({ content });
    },
  });

  // Text written from outside (auto-write, a restored version) replaces the
  // document as soon as the session holds it; the user's own typing already
  // equals the stored Markdown and needs no second conversion.
  useEffect(() => {
    if (!editor) return;
    const follow = () => {
      const content = liveArticle(session, articleId)?.content;
      if (content === undefined || content === shown.current) return;
      shown.current = content;
      if (editorMarkdown(editor) !== content.trim()) {
        editor.commands.setContent(withClosingParagraph(markdownToHtml(content)), { emitUpdate: false });
        origin.current = { content, markdown: editorMarkdown(editor) };
      }
    };
    follow();
    return session.subscribe(follow);
  }, [editor, session, articleId, editorMarkdown]);

  const chooseImage = useCallback((address: string) => patchRef.current({ featuredImage: address }), []);

  const history = useEditorState({
    editor,
    // The history's depths answer what can().undo() would, without a trial run.
    selector: ({ editor: current }) => ({
      canUndo: current ? undoDepth(current.state) > 0 : false,
      canRedo: current ? redoDepth(current.state) > 0 : false,
    }),
  });

  const sections = article.outline?.outline.length ?? 0;
  const shortBody = useLiveArticle(session, articleId, (live) => (live?.content ?? '').trim().length < 50);
  const showBanner = Boolean(onAutoWrite) && sections > 0 && shortBody;

  return (
    // `isolate` here and on the header: paint layers of their own, so that a
    // keystroke paints the editor's text again, not the column around it.
    <section
      data-testid="editor-workspace-panel"
      className="isolate flex min-w-0 flex-1 flex-col overflow-hidden rounded-2xl border border-slate-200 bg-white shadow-sm"
    >
      <div className="min-h-0 flex-1 overflow-y-auto">
        <div className="isolate px-6 pt-7 xl:px-8">
          <textarea
            ref={titleField}
            data-testid="input-article-title"
            rows={1}
            value={article.title}
            onChange={(event) => patch({ title: event.target.value.replace(/\n/g, ' ') })}
            placeholder={text.editorCanvas.titlePlaceholder}
            className="w-full resize-none overflow-hidden border-none text-2xl font-extrabold leading-tight tracking-tight text-slate-900 outline-none placeholder:text-slate-500 xl:text-3xl"
          />
          <textarea
            data-testid="input-article-subtitle"
            rows={2}
            value={article.metaDescription}
            onChange={(event) => patch({ metaDescription: event.target.value })}
            placeholder={text.editorCanvas.metaPlaceholder}
            className="mt-3 w-full resize-none border-none text-base leading-relaxed text-slate-500 outline-none placeholder:text-slate-500"
          />
          {article.featuredImage && (
            <FeaturedImage
              key={article.featuredImage}
              source={article.featuredImage}
              title={article.title || text.editorCanvas.featuredImage}
            />
          )}
        </div>
        <EditorToolbar
          editor={editor}
          canUndo={history?.canUndo ?? false}
          canRedo={history?.canRedo ?? false}
          onImage={chooseImage}
          onLink={openLinkForm}
          onAutoWrite={onAutoWrite}
          aiWriting={aiWriting}
        />
        {showBanner && (
          <div
            data-testid="banner-ai-write-prompt"
            className="mx-6 mt-5 flex flex-wrap xl:mx-8 items-center gap-3 rounded-2xl border border-indigo-200 bg-gradient-to-r from-indigo-50 to-violet-50 px-5 py-4"
          >
            <div className="min-w-48 flex-1 text-sm">
              <p className="font-bold text-indigo-900">{formatText(text.editorCanvas.bannerTitle, { count: sections })}</p>
              <p className="mt-0.5 text-indigo-700">
                {formatText(text.editorCanvas.bannerText, { topic: article.focusKeyword || article.title })}
              </p>
            </div>
            <button
              type="button"
              data-testid="btn-banner-ai-write"
              disabled={aiWriting}
              onClick={onAutoWrite}
              className="shrink-0 rounded-xl bg-indigo-600 px-4 py-2 text-sm font-bold text-white shadow-md shadow-indigo-200 hover:bg-indigo-700 disabled:opacity-60"
            >
              {aiWriting ? text.editorCanvas.bannerWriting : text.editorCanvas.bannerButton}
            </button>
          </div>
        )}
        <div className="relative px-6 pb-10 pt-5 xl:px-8">
          <EditorContent editor={editor} />
          {editor && <LinkTools editor={editor} formOpen={linkFormOpen} openForm={openLinkForm} closeForm={closeLinkForm} />}
        </div>
      </div>
      <CanvasFooter session={session} articleId={articleId} />
    </section>
  );
}

// The numbers under the body, counted from the live body. They lie out of the
// window's flow, in a contained box that takes the footer's free room, so that
// a new figure is laid out alone instead of with the whole window.
const CanvasFooter = memo(function CanvasFooter({ session, articleId }: { session: CanvasSession; articleId: string }) {
  const text = dictionaryFor(useLanguage()).editorCanvas;
  const body = useLiveArticle(session, articleId, (live) => live?.content ?? '');
  const words = useMemo(() => countEditorWords(body), [body]);
  // A number format is costly to build, and the footer formats on every word.
  const digits = useMemo(() => new Intl.NumberFormat(text.locale), [text.locale]);
  return (
    <footer className="flex items-center justify-between gap-3 whitespace-nowrap border-t border-slate-100 px-6 py-2.5 text-xs [contain:content]">
      <span data-testid="editor-footer-stats" className="relative min-w-0 flex-1 self-stretch font-medium text-slate-500">
        <span className="absolute inset-0 truncate [contain:strict]">
          {formatText(text.stats, { words: digits.format(words), minutes: readingTimeMinutes(words) })}
        </span>
      </span>
      <SaveStatusFooter source={session} />
    </footer>
  );
});

// The editor keeps an empty paragraph after a last block of another kind, and
// would add it with the first transaction, a click included, as a change to
// write and to undo; the document has it from the start instead. The last
// top-level block is a paragraph exactly when the HTML ends with one.
function withClosingParagraph(html: string): string {
  return html === '' || html.endsWith('</p>') ? html : `${html}<p></p>`;
}

function FeaturedImage({ source, title }: { source: string; title: string }) {
  // The picture, else the fallback picture, else nothing (offline, both fail).
  const [attempt, setAttempt] = useState(0);
  const address = useImageAddress(source);
  if (attempt > 1) return null;
  return (
    <img
      src={attempt === 0 ? address : fallbackPicture}
      alt={title}
      onError={() => setAttempt((count) => count + 1)}
      className="mt-4 h-48 w-full rounded-2xl object-cover lg:h-56"
    />
  );
}
