// The link form (the toolbar's link button and Ctrl+K) and the bubble of the
// link under the caret, both drawn under the text they are about.
import { useEffect, useRef, useState, type FormEvent, type RefObject } from 'react';
import { getMarkRange, useEditorState, type Editor } from '@tiptap/react';
import type { Mark } from '@tiptap/pm/model';
import type { Transaction } from '@tiptap/pm/state';
import { ExternalLink, Pencil, Unlink } from 'lucide-react';
import { dictionaryFor } from '../../i18n/dictionary';
import { useLanguage } from '../../i18n/language';
import { Button } from '../../ui/Button';
import { useDismiss } from '../../ui/useDismiss';
import { markLinkEditing } from './editorLink';
import { linkTargetOf } from './linkTargets';
import { ToolButton } from './ToolButton';

// The text a link command works on, and the link it already has.
interface LinkSpot {
  from: number;
  to: number;
  href: string | null;
  newTab: boolean;
}

// A selection, or with none the whole link the caret is in.
function linkSpot(editor: Editor): LinkSpot {
  const { state } = editor;
  const { from, to, empty, $from } = state.selection;
  const type = state.schema.marks.link!;
  let range = { from, to };
  let mark: Mark | undefined;
  if (empty) {
    const around = getMarkRange($from, type);
    if (around) {
      range = around;
      mark = type.isInSet(state.doc.nodeAt(around.from)?.marks ?? []);
    }
  } else {
    state.doc.nodesBetween(from, to, (node) => {
      mark ??= type.isInSet(node.marks);
    });
  }
  return { ...range, href: (mark?.attrs.href as string | undefined) ?? null, newTab: mark?.attrs.target === '_blank' };
}

const formWidth = 320;

// Where to draw a box under the text at `position`, in the frame of `origin`'s
// parent, kept inside it.
function placeUnder(editor: Editor, origin: RefObject<HTMLElement | null>, position: number) {
  const frame = origin.current?.parentElement?.getBoundingClientRect();
  try {
    const at = editor.view.coordsAtPos(position);
    const left = at.left - (frame?.left ?? 0);
    return { left: Math.max(0, Math.min(left, (frame?.width ?? formWidth) - formWidth)), top: at.bottom - (frame?.top ?? 0) + 6 };
  } catch {
    // No layout to measure (the document is not drawn).
    return { left: 0, top: 0 };
  }
}

interface LinkToolsProps {
  editor: Editor;
  formOpen: boolean;
  openForm: () => void;
  closeForm: () => void;
}

export function LinkTools({ editor, formOpen, openForm, closeForm }: LinkToolsProps) {
  const origin = useRef<HTMLDivElement>(null);
  const bubble = useEditorState({
    editor,
    selector: ({ editor: current }) => {
      if (!current.isFocused || !current.state.selection.empty) return null;
      const spot = linkSpot(current);
      return spot.href === null ? null : spot;
    },
  });
  // A change to the document, a body written from outside included, moves the
  // text the form was opened on.
  useEffect(() => {
    if (!formOpen) return;
    const follow = ({ transaction }: { transaction: Transaction }) => {
      if (transaction.docChanged) closeForm();
    };
    editor.on('transaction', follow);
    return () => void editor.off('transaction', follow);
  }, [editor, formOpen, closeForm]);

  return (
    <>
      <div ref={origin} className="pointer-events-none absolute left-0 top-0" />
      {formOpen ? (
        <LinkForm editor={editor} origin={origin} close={closeForm} />
      ) : (
        bubble && <LinkBubble editor={editor} origin={origin} spot={bubble} edit={openForm} />
      )}
    </>
  );
}

function LinkBubble({
  editor,
  origin,
  spot,
  edit,
}: {
  editor: Editor;
  origin: RefObject<HTMLElement | null>;
  spot: LinkSpot;
  edit: () => void;
}) {
  const text = dictionaryFor(useLanguage()).editorLink;
  const remove = () => editor.chain().focus().setTextSelection(spot).unsetLink().setTextSelection(spot.to).run();
  return (
    <div
      data-testid="link-bubble"
      style={placeUnder(editor, origin, spot.from)}
      // Pressing in the bubble keeps the caret in the link.
      onMouseDown={(event) => event.preventDefault()}
      className="absolute z-30 flex max-w-80 items-center gap-1 rounded-xl border border-slate-200 bg-white py-1 pl-3 pr-1 text-xs shadow-lg"
    >
      {spot.newTab && <ExternalLink size={12} className="shrink-0 text-slate-500" aria-label={text.newTab} />}
      <span data-testid="link-bubble-address" className="min-w-0 flex-1 truncate font-medium text-indigo-700" title={spot.href ?? ''}>
        {spot.href}
      </span>
      <ToolButton testId="btn-link-bubble-edit" title={text.edit} onClick={edit}>
        <Pencil size={13} />
      </ToolButton>
      <ToolButton testId="btn-link-bubble-remove" title={text.remove} onClick={remove}>
        <Unlink size={13} />
      </ToolButton>
    </div>
  );
}

function LinkForm({ editor, origin, close }: { editor: Editor; origin: RefObject<HTMLElement | null>; close: () => void }) {
  const text = dictionaryFor(useLanguage()).editorLink;
  // The text the form works on is the selection at the moment it opened.
  const [spot] = useState(() => linkSpot(editor));
  const [address, setAddress] = useState(spot.href ?? '');
  const [newTab, setNewTab] = useState(spot.newTab);
  const [refusal, setRefusal] = useState<'missing' | 'refused' | null>(null);
  const form = useRef<HTMLFormElement>(null);
  useDismiss(true, close, form);
  const [place] = useState(() => placeUnder(editor, origin, spot.from));
  useEffect(() => {
    markLinkEditing(editor, spot);
    return () => markLinkEditing(editor, null);
  }, [editor, spot]);

  const leave = () => {
    close();
    editor.commands.focus();
  };
  const apply = (event: FormEvent) => {
    event.preventDefault();
    const target = linkTargetOf(address);
    if (target === null) {
      setRefusal(address.trim() === '' ? 'missing' : 'refused');
      return;
    }
    const attributes = { href: target, target: newTab ? '_blank' : null };
    if (spot.from === spot.to)
      // Nothing selected: the address becomes the link's text.
      editor
        .chain()
        .focus()
        .insertContentAt(spot.from, { type: 'text', text: target, marks: [{ type: 'link', attrs: attributes }] })
        .run();
    else editor.chain().focus().setTextSelection(spot).setLink(attributes).setTextSelection(spot.to).run();
    close();
  };
  const remove = () => {
    editor.chain().focus().setTextSelection(spot).unsetLink().setTextSelection(spot.to).run();
    close();
  };

  return (
    <form
      ref={form}
      data-testid="link-form"
      aria-label={text.form}
      style={{ ...place, width: formWidth }}
      onSubmit={apply}
      onKeyDown={(event) => {
        if (event.key === 'Escape') leave();
      }}
      className="absolute z-30 rounded-xl border border-slate-200 bg-white p-3 text-sm shadow-xl"
    >
      <label className="block text-xs font-bold text-slate-700">
        {text.address}
        <input
          data-testid="input-link-address"
          autoFocus
          value={address}
          placeholder={text.addressPlaceholder}
          aria-invalid={refusal !== null}
          onChange={(event) => {
            setAddress(event.target.value);
            setRefusal(null);
          }}
          className={`mt-1 w-full rounded-lg border px-2.5 py-1.5 text-sm font-normal text-slate-800 outline-none placeholder:text-slate-500 focus:border-indigo-500 ${refusal ? 'border-red-500' : 'border-slate-300'}`}
        />
      </label>
      {refusal && (
        <p data-testid="link-form-error" role="alert" className="mt-1.5 text-xs leading-snug text-red-700">
          {text[refusal]}
        </p>
      )}
      <label className="mt-2 flex items-center gap-2 text-xs text-slate-700">
        <input
          type="checkbox"
          data-testid="input-link-new-tab"
          checked={newTab}
          onChange={(event) => setNewTab(event.target.checked)}
          className="accent-indigo-600"
        />
        {text.newTab}
      </label>
      <div className="mt-3 flex justify-end gap-2">
        {spot.href !== null && (
          <button
            type="button"
            data-testid="btn-link-remove"
            onClick={remove}
            className="rounded-lg px-3 py-1.5 text-xs font-bold text-slate-700 hover:bg-slate-100"
          >
            {text.remove}
          </button>
        )}
        <Button tone="primary" type="submit" testId="btn-link-apply" className="rounded-lg px-3 py-1.5 text-xs font-bold">
          {text.apply}
        </Button>
      </div>
    </form>
  );
}
