import type { ReactNode } from 'react';

export interface DialogFrameProps {
  // The dialog's name: the id of its heading, or the words themselves.
  labelledBy?: string;
  label?: string;
  testId?: string;
  // Its size and what else its box needs (max-h, width).
  className: string;
  // How dark the page behind turns.
  shade?: 'light' | 'dark';
  // A press on the page behind (not on the dialog).
  onBackdropClick?: () => void;
  children: ReactNode;
}

const shades = { light: 'bg-slate-900/40', dark: 'bg-slate-900/50' };

// A modal dialog's frame: the shaded page behind and the white box in its middle.
export function DialogFrame({ labelledBy, label, testId, className, shade = 'light', onBackdropClick, children }: DialogFrameProps) {
  return (
    <div
      className={`fixed inset-0 z-50 flex items-center justify-center ${shades[shade]} p-6`}
      role="presentation"
      onClick={onBackdropClick}
    >
      <section
        data-testid={testId}
        role="dialog"
        aria-modal="true"
        aria-labelledby={labelledBy}
        aria-label={label}
        onClick={onBackdropClick && ((event) => event.stopPropagation())}
        className={`flex flex-col gap-4 rounded-2xl bg-white p-6 shadow-2xl ${className}`}
      >
        {children}
      </section>
    </div>
  );
}
