// The toolbar's image button and its dialog: an image block from an https address
// or a local file, with its alternative text, optionally also the featured image.
import { useEffect, useId, useState, type FormEvent } from 'react';
import { createPortal } from 'react-dom';
import type { Editor } from '@tiptap/react';
import { Image } from 'lucide-react';
import { saveLocalImage } from '../../images/localImages';
import { useLanguage } from '../../i18n/language';
import { formatMessage, MessageError, type MessageCode } from '../../i18n/messages';
import { Button } from '../../ui/Button';
import { DialogCloseButton } from '../../ui/DialogCloseButton';
import { DialogFrame } from '../../ui/DialogFrame';
import { TextField } from '../../ui/TextField';

export interface ImageChoice {
  src: string;
  alt: string;
}

interface ImageButtonProps {
  editor: Editor | null;
  // Sets the article's featured image.
  onFeatured: (source: string) => void;
}

export function ImageButton({ editor, onFeatured }: ImageButtonProps) {
  const language = useLanguage();
  const [open, setOpen] = useState(false);
  const title = formatMessage({ code: 'page.imageInsertTitle' }, language);
  const close = () => {
    setOpen(false);
    editor?.commands.focus();
  };
  return (
    <>
      <button
        type="button"
        data-testid="btn-scribe-image"
        title={title}
        aria-label={title}
        onMouseDown={(event) => event.preventDefault()}
        onClick={() => setOpen(true)}
        className="rounded-lg p-1.5 text-slate-600 hover:bg-slate-100"
      >
        <Image size={15} />
      </button>
      {/* On the body: the sticky toolbar's layer would cut the dialog's shade. */}
      {open &&
        createPortal(
          <ImageDialog
            onClose={close}
            onInsert={(image, featured) => {
              if (editor) insertImageBlock(editor, image);
              if (featured) onFeatured(image.src);
              close();
            }}
          />,
          document.body,
        )}
    </>
  );
}

// After the top-level block holding the caret, or in place of it when it is an empty paragraph.
export function insertImageBlock(editor: Editor, image: ImageChoice): void {
  const { $from } = editor.state.selection;
  const node = { type: 'image', attrs: { src: image.src, alt: image.alt } };
  if ($from.depth === 0) {
    editor.chain().focus().insertContentAt($from.pos, node).run();
    return;
  }
  const block = $from.node(1);
  const emptyParagraph = block.type.name === 'paragraph' && block.content.size === 0;
  const range = emptyParagraph ? { from: $from.before(1), to: $from.after(1) } : $from.after(1);
  editor.chain().focus().insertContentAt(range, node).run();
}

interface ImageDialogProps {
  onClose: () => void;
  onInsert: (image: ImageChoice, featured: boolean) => void;
}

const imageFileTypes = 'image/png,image/jpeg,image/gif,image/webp';

export function ImageDialog({ onClose, onInsert }: ImageDialogProps) {
  const language = useLanguage();
  const say = (code: MessageCode) => formatMessage({ code }, language);
  const titleId = useId();
  const [address, setAddress] = useState('');
  const [file, setFile] = useState<File | undefined>();
  const [alt, setAlt] = useState('');
  const [featured, setFeatured] = useState(false);
  const [error, setError] = useState('');
  const [busy, setBusy] = useState(false);

  useEffect(() => {
    const onKey = (event: KeyboardEvent) => event.key === 'Escape' && onClose();
    window.addEventListener('keydown', onKey);
    return () => window.removeEventListener('keydown', onKey);
  }, [onClose]);

  const submit = async (event: FormEvent) => {
    event.preventDefault();
    if (busy) return;
    setError('');
    const text = alt.trim();
    if (file) {
      setBusy(true);
      try {
        onInsert({ src: await saveLocalImage(file), alt: text }, featured);
      } catch (failure) {
        // A refusal says why; storage that fails says only what to check, not the browser's words.
        setError(failure instanceof MessageError ? formatMessage(failure, language) : say('page.imageSaveFailed'));
        setBusy(false);
      }
      return;
    }
    const typed = address.trim();
    if (typed === '') return setError(say('page.imageSourceMissing'));
    const source = httpsAddress(typed);
    if (!source) return setError(say('page.imageAddressRefused'));
    onInsert({ src: source, alt: text }, featured);
  };

  return (
    <DialogFrame labelledBy={titleId} testId="image-dialog" className="w-[480px] max-w-full">
      <form className="flex flex-col gap-4" onSubmit={submit} noValidate>
        <header className="flex items-center justify-between">
          <h2 id={titleId} className="flex items-center gap-2 text-lg font-bold text-slate-900">
            <Image size={20} className="text-indigo-600" /> {say('page.imageInsertTitle')}
          </h2>
          <DialogCloseButton label={say('page.imageClose')} title={say('page.imageClose')} onClose={onClose} />
        </header>
        <TextField
          label={say('page.imageAddressLabel')}
          testId="input-image-address"
          type="url"
          autoFocus
          value={address}
          placeholder="https://"
          onChange={(event) => {
            setAddress(event.target.value);
            setFile(undefined);
          }}
        />
        {/* The browser's own file button speaks the system's language: this one the interface's. */}
        <div className="flex flex-col gap-1.5">
          <span className="text-xs font-semibold text-slate-600">{say('page.imageFileLabel')}</span>
          <label className="flex items-center gap-3 text-sm text-slate-600">
            <input
              data-testid="input-image-file"
              type="file"
              accept={imageFileTypes}
              onChange={(event) => {
                setFile(event.target.files?.[0]);
                setAddress('');
              }}
              className="peer sr-only"
            />
            <span className="cursor-pointer rounded-lg bg-indigo-50 px-3 py-1.5 font-semibold text-indigo-700 hover:bg-indigo-100 peer-focus-visible:ring-2 peer-focus-visible:ring-indigo-300">
              {say('page.imageFileChoose')}
            </span>
            <span data-testid="image-file-name" className="min-w-0 truncate">
              {file ? file.name : say('page.imageFileNone')}
            </span>
          </label>
        </div>
        <div className="flex flex-col gap-1.5">
          <TextField
            label={say('page.imageAltLabel')}
            testId="input-image-dialog-alt"
            value={alt}
            placeholder={say('page.imageAltHint')}
            onChange={(event) => setAlt(event.target.value)}
          />
          <p className="text-xs text-slate-500">{say('page.imageAltNote')}</p>
        </div>
        <label className="flex items-center gap-2 text-sm text-slate-700">
          <input
            data-testid="input-image-featured"
            type="checkbox"
            checked={featured}
            onChange={(event) => setFeatured(event.target.checked)}
            className="h-4 w-4 accent-indigo-600"
          />
          {say('page.imageFeatured')}
        </label>
        {error && (
          <p role="alert" data-testid="image-dialog-error" className="text-sm text-red-600">
            {error}
          </p>
        )}
        <footer className="flex justify-end gap-2">
          <Button tone="outline" className="rounded-xl px-4 py-2 text-sm font-semibold" onClick={onClose}>
            {say('page.imageCancel')}
          </Button>
          <Button
            tone="primary"
            type="submit"
            testId="btn-image-insert"
            disabled={busy}
            className="rounded-xl px-4 py-2 text-sm font-bold disabled:opacity-60"
          >
            {say('page.imageInsert')}
          </Button>
        </footer>
      </form>
    </DialogFrame>
  );
}

// The address as the browser reads it: a space or a parenthesis in it encoded, so
// that the Markdown's image line holds it whole.
function httpsAddress(text: string): string | undefined {
  if (!/^https:\/\//i.test(text)) return undefined;
  try {
    return new URL(text).href.replace(/\(/g, '%28').replace(/\)/g, '%29');
  } catch {
    return undefined;
  }
}
