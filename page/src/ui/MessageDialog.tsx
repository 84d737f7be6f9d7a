import { useEffect, useRef, useState, type KeyboardEvent } from 'react';
import { CircleHelp, Info, PenLine } from 'lucide-react';

export interface MessageDialogLabels {
  title: string;
  ok: string;
  cancel: string;
  close: string;
}

export type MessageDialogKind = 'alert' | 'confirm' | 'prompt';

interface MessageDialogProps {
  kind: MessageDialogKind;
  message: string;
  labels: MessageDialogLabels;
  // A prompt's answer comes with the text typed; the others' with an empty one.
  onAnswer: (yes: boolean, text: string) => void;
}

// The program's own question or notice box, in place of the web view's, which
// is titled with the page's address and labelled in the system's language.
// Focus starts on the answer the browser's box would give to Enter (a prompt's
// text field), stays inside while it is open and goes back where it was, unless
// the answer's caller has moved it meanwhile.
export function MessageDialog({ kind, message, labels, onAnswer }: MessageDialogProps) {
  const frame = useRef<HTMLElement>(null);
  const primary = useRef<HTMLButtonElement>(null);
  const field = useRef<HTMLInputElement>(null);
  const [typed, setTyped] = useState('');

  useEffect(() => {
    const before = document.activeElement instanceof HTMLElement ? document.activeElement : null;
    (field.current ?? primary.current)?.focus();
    return () => {
      const now = document.activeElement;
      if (before?.isConnected && (now === null || now === document.body)) before.focus();
    };
  }, []);

  const onKeyDown = (event: KeyboardEvent) => {
    if (event.key === 'Escape') {
      // Only this box closes, not a dialog below it that listens on the window.
      event.preventDefault();
      event.stopPropagation();
      onAnswer(false, '');
      return;
    }
    if (event.key !== 'Tab') return;
    const stops = [...(frame.current?.querySelectorAll<HTMLElement>('input, button') ?? [])];
    const first = stops[0];
    const last = stops[stops.length - 1];
    const at = document.activeElement;
    if (event.shiftKey ? at === first || !stops.includes(at as HTMLElement) : at === last) {
      event.preventDefault();
      (event.shiftKey ? last : first)?.focus();
    }
  };

  const Icon = kind === 'confirm' ? CircleHelp : kind === 'prompt' ? PenLine : Info;
  return (
    <div className="fixed inset-0 z-[100] flex items-center justify-center bg-slate-900/40 p-6" role="presentation">
      <section
        ref={frame}
        role={kind === 'alert' ? 'dialog' : 'alertdialog'}
        aria-modal="true"
        aria-labelledby="message-dialog-title"
        aria-describedby="message-dialog-text"
        data-testid="message-dialog"
        data-kind={kind}
        onKeyDown={onKeyDown}
        className="flex w-[440px] max-w-full flex-col gap-4 rounded-2xl bg-white p-6 shadow-2xl"
      >
        <h2 id="message-dialog-title" className="flex items-center gap-2 text-base font-bold text-slate-900">
          <Icon size={20} className="shrink-0 text-indigo-600" aria-hidden="true" /> {labels.title}
        </h2>
        <p id="message-dialog-text" className="max-h-[50vh] overflow-y-auto text-sm whitespace-pre-line text-slate-700">
          {message}
        </p>
        {kind === 'prompt' && (
          <input
            ref={field}
            type="text"
            data-testid="message-dialog-input"
            aria-labelledby="message-dialog-text"
            value={typed}
            onChange={(event) => setTyped(event.target.value)}
            onKeyDown={(event) => {
              if (event.key !== 'Enter') return;
              event.preventDefault();
              onAnswer(true, typed);
            }}
            className="rounded-xl border border-slate-300 px-3 py-2 text-sm text-slate-900 focus:border-indigo-600 focus:outline-2 focus:outline-indigo-600"
          />
        )}
        <footer className="flex justify-end gap-2">
          {kind !== 'alert' && (
            <button
              type="button"
              data-testid="message-dialog-cancel"
              onClick={() => onAnswer(false, '')}
              className="rounded-xl border border-slate-200 px-4 py-2 text-sm font-bold text-slate-700 hover:bg-slate-50 focus-visible:outline-2 focus-visible:outline-indigo-600"
            >
              {labels.cancel}
            </button>
          )}
          <button
            ref={primary}
            type="button"
            data-testid="message-dialog-ok"
            onClick={() => onAnswer(true, typed)}
            className="rounded-xl bg-indigo-600 px-4 py-2 text-sm font-bold text-white hover:bg-indigo-700 focus-visible:outline-2 focus-visible:outline-offset-2 focus-visible:outline-indigo-600"
          >
            {kind === 'alert' ? labels.close : labels.ok}
          </button>
        </footer>
      </section>
    </div>
  );
}
