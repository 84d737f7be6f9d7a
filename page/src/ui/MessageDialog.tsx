import { useEffect, useRef, type KeyboardEvent } from 'react';
import { CircleHelp, Info } from 'lucide-react';

export interface MessageDialogLabels {
  title: string;
  ok: string;
  cancel: string;
  close: string;
}

interface MessageDialogProps {
  kind: 'alert' | 'confirm';
  message: string;
  labels: MessageDialogLabels;
  onAnswer: (yes: boolean) => void;
}

// The program's own question or notice box, in place of the web view's, which
// is titled with the page's address and labelled in the system's language.
// Focus starts on the answer the browser's box would give to Enter, stays
// inside while it is open and goes back where it was.
export function MessageDialog({ kind, message, labels, onAnswer }: MessageDialogProps) {
  const frame = useRef<HTMLElement>(null);
  const primary = useRef<HTMLButtonElement>(null);

  useEffect(() => {
    const before = document.activeElement instanceof HTMLElement ? document.activeElement : null;
    primary.current?.focus();
    return () => {
      if (before?.isConnected) before.focus();
    };
  }, []);

  const onKeyDown = (event: KeyboardEvent) => {
    if (event.key === 'Escape') {
      event.preventDefault();
      onAnswer(false);
      return;
    }
    if (event.key !== 'Tab') return;
    const buttons = [...(frame.current?.querySelectorAll<HTMLButtonElement>('button') ?? [])];
    const first = buttons[0];
    const last = buttons[buttons.length - 1];
    const at = document.activeElement;
    if (event.shiftKey ? at === first || !buttons.includes(at as HTMLButtonElement) : at === last) {
      event.preventDefault();
      (event.shiftKey ? last : first)?.focus();
    }
  };

  const Icon = kind === 'confirm' ? CircleHelp : Info;
  return (
    <div className="fixed inset-0 z-[100] flex items-center justify-center bg-slate-900/40 p-6" role="presentation">
      <section
        ref={frame}
        role={kind === 'confirm' ? 'alertdialog' : 'dialog'}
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
        <footer className="flex justify-end gap-2">
          {kind === 'confirm' && (
            <button
              type="button"
              data-testid="message-dialog-cancel"
              onClick={() => onAnswer(false)}
              className="rounded-xl border border-slate-200 px-4 py-2 text-sm font-bold text-slate-700 hover:bg-slate-50 focus-visible:outline-2 focus-visible:outline-indigo-600"
            >
              {labels.cancel}
            </button>
          )}
          <button
            ref={primary}
            type="button"
            data-testid="message-dialog-ok"
            onClick={() => onAnswer(true)}
            className="rounded-xl bg-indigo-600 px-4 py-2 text-sm font-bold text-white hover:bg-indigo-700 focus-visible:outline-2 focus-visible:outline-offset-2 focus-visible:outline-indigo-600"
          >
            {kind === 'confirm' ? labels.ok : labels.close}
          </button>
        </footer>
      </section>
    </div>
  );
}
