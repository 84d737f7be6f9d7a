import { useCallback, useRef, useState } from 'react';
import { withLatestCallbacks } from '../../ui/withLatestCallbacks';
import type { Editor } from '@tiptap/react';
import { useEditorState } from '@tiptap/react';
import {
  AlignCenter,
  AlignLeft,
  Bold,
  ChevronDown,
  Italic,
  Link,
  List,
  ListOrdered,
  MoreHorizontal,
  Quote,
  Redo2,
  Undo2,
} from 'lucide-react';
import { dictionaryFor, type Dictionary } from '../../i18n/dictionary';
import { formatText } from '../../i18n/formatText';
import { useLanguage } from '../../i18n/language';
import { useDismiss } from '../../ui/useDismiss';
import { TableMenu } from './TableMenu';
import { ToolButton } from './ToolButton';
import { ImageButton } from './imageDialog';

interface EditorToolbarProps {
  editor: Editor | null;
  canUndo: boolean;
  canRedo: boolean;
  onImage: (address: string) => void;
  onLink: () => void;
  onAutoWrite?: () => void;
  aiWriting: boolean;
}

function blockLabel(editor: Editor | null, text: Dictionary): string {
  for (const level of [1, 2, 3] as const)
    if (editor?.isActive('heading', { level })) return formatText(text.editorToolbar.heading, { level });
  return text.editorToolbar.normal;
}

// Its active states come from its own editor subscription, not from the canvas's renders.
export const EditorToolbar = withLatestCallbacks(
  function EditorToolbar({ editor, canUndo, canRedo, onImage, onLink, onAutoWrite, aiWriting }: EditorToolbarProps) {
    const text = dictionaryFor(useLanguage());
    const labels = text.editorToolbar;
    const [blockMenuOpen, setBlockMenuOpen] = useState(false);
    const menuButton = useRef<HTMLButtonElement>(null);
    const menu = useRef<HTMLDivElement>(null);
    const closeMenu = useCallback(() => setBlockMenuOpen(false), []);
    useDismiss(blockMenuOpen, closeMenu, menuButton, menu);

    const active = useEditorState({
      editor,
      selector: ({ editor: current }) => ({
        block: blockLabel(current, text),
        bold: current?.isActive('bold') ?? false,
        italic: current?.isActive('italic') ?? false,
        bulletList: current?.isActive('bulletList') ?? false,
        orderedList: current?.isActive('orderedList') ?? false,
        blockquote: current?.isActive('blockquote') ?? false,
        link: current?.isActive('link') ?? false,
        table: current?.isActive('table') ?? false,
      }),
    });

    const chain = () => editor?.chain().focus();
    const focusOnly = () => editor?.commands.focus();
    const separator = <span className="mx-1 h-5 w-px bg-slate-200" />;

    return (
      <div className="sticky top-0 z-20 mx-6 mt-4 flex flex-wrap items-center gap-0.5 rounded-xl border border-slate-200 bg-white/95 px-2 py-1.5 shadow-sm">
        <div className="relative">
          <button
            ref={menuButton}
            type="button"
            data-testid="btn-scribe-heading-dropdown"
            title={labels.blockFormat}
            onMouseDown={(event) => event.preventDefault()}
            onClick={() => setBlockMenuOpen((open) => !open)}
            className="flex w-26 items-center justify-between gap-1 whitespace-nowrap rounded-lg px-2 py-1.5 text-xs font-bold text-slate-700 hover:bg-slate-100"
          >
            {active?.block ?? labels.normal} <ChevronDown size={13} />
          </button>
          {blockMenuOpen && (
            <div
              ref={menu}
              role="menu"
              className="absolute left-0 top-9 z-30 w-48 rounded-xl border border-slate-200 bg-white p-1.5 shadow-xl"
            >
              {[
                { testId: 'btn-scribe-format-paragraph', label: labels.formatParagraph, run: () => chain()?.setParagraph().run() },
                { testId: 'btn-scribe-format-h1', label: labels.formatH1, run: () => chain()?.toggleHeading({ level: 1 }).run() },
                { testId: 'btn-scribe-format-h2', label: labels.formatH2, run: () => chain()?.toggleHeading({ level: 2 }).run() },
                { testId: 'btn-scribe-format-h3', label: labels.formatH3, run: () => chain()?.toggleHeading({ level: 3 }).run() },
              ].map((entry) => (
                <button
                  key={entry.testId}
                  type="button"
                  role="menuitem"
                  data-testid={entry.testId}
                  onMouseDown={(event) => event.preventDefault()}
                  onClick={() => {
                    entry.run();
                    setBlockMenuOpen(false);
                  }}
                  className="block w-full rounded-lg px-3 py-2 text-left text-sm text-slate-700 hover:bg-slate-100"
                >
                  {entry.label}
                </button>
              ))}
            </div>
          )}
        </div>
        {separator}
        <ToolButton testId="btn-scribe-undo" title={labels.undo} disabled={!canUndo} onClick={() => chain()?.undo().run()}>
          <Undo2 size={15} />
        </ToolButton>
        <ToolButton testId="btn-scribe-redo" title={labels.redo} disabled={!canRedo} onClick={() => chain()?.redo().run()}>
          <Redo2 size={15} />
        </ToolButton>
        {separator}
        <ToolButton testId="btn-scribe-bold" title={labels.bold} active={active?.bold} onClick={() => chain()?.toggleBold().run()}>
          <Bold size={15} />
        </ToolButton>
        <ToolButton
          testId="btn-scribe-italic"
          title={labels.italic}
          active={active?.italic}
          onClick={() => chain()?.toggleItalic().run()}
        >
          <Italic size={15} />
        </ToolButton>
        {separator}
        {/* The stored Markdown has no alignment: these only give the focus back. */}
        <ToolButton title={labels.alignLeft} onClick={focusOnly}>
          <AlignLeft size={15} />
        </ToolButton>
        <ToolButton title={labels.alignCenter} onClick={focusOnly}>
          <AlignCenter size={15} />
        </ToolButton>
        <ToolButton
          testId="btn-scribe-bullet-list"
          title={labels.bulletList}
          active={active?.bulletList}
          onClick={() => chain()?.toggleBulletList().run()}
        >
          <List size={15} />
        </ToolButton>
        <ToolButton
          testId="btn-scribe-ordered-list"
          title={labels.orderedList}
          active={active?.orderedList}
          onClick={() => chain()?.toggleOrderedList().run()}
        >
          <ListOrdered size={15} />
        </ToolButton>
        {separator}
        <ToolButton testId="btn-scribe-link" title={labels.link} active={active?.link} onClick={onLink}>
          <Link size={15} />
        </ToolButton>
        <ImageButton editor={editor} onFeatured={onImage} />
        <ToolButton
          testId="btn-scribe-quote"
          title={labels.quote}
          active={active?.blockquote}
          onClick={() => chain()?.toggleBlockquote().run()}
        >
          <Quote size={15} />
        </ToolButton>
        <TableMenu editor={editor} inTable={active?.table ?? false} />
        <span className="flex-1" />
        {onAutoWrite && (
          <button
            type="button"
            data-testid="btn-scribe-ai-write"
            title={labels.aiWriteTitle}
            disabled={aiWriting}
            onClick={onAutoWrite}
            className="rounded-lg bg-indigo-600 px-3 py-1.5 text-xs font-bold text-white hover:bg-indigo-700 disabled:opacity-60"
          >
            {aiWriting ? labels.aiWriting : labels.aiWrite}
          </button>
        )}
        <ToolButton title={labels.more} onClick={focusOnly}>
          <MoreHorizontal size={15} />
        </ToolButton>
      </div>
    );
  },
  ['onImage', 'onLink', 'onAutoWrite'],
);
