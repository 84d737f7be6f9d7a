// A part of the window that throws while it draws (a dialog, a page) shows the
// failure in its own place, and the rest of the program goes on working.
import { Component, type ErrorInfo, type ReactNode } from 'react';
import { TriangleAlert } from 'lucide-react';
import { formatMessage } from '../i18n/messages';
import type { Language } from '../model/types';
import { Button } from './Button';
import { DialogFrame } from './DialogFrame';

interface ErrorBoundaryProps {
  language: Language | undefined;
  // Given for a dialog: its failure shows as a dialog of its own, which closes it.
  onClose?: () => void;
  children: ReactNode;
}

export class ErrorBoundary extends Component<ErrorBoundaryProps, { failed: boolean }> {
  override state = { failed: false };

  static getDerivedStateFromError(): { failed: boolean } {
    return { failed: true };
  }

  override componentDidCatch(error: unknown, info: ErrorInfo): void {
    console.error('A part of the window failed to draw', error, info.componentStack);
  }

  override render(): ReactNode {
    if (!this.state.failed) return this.props.children;
    const { language, onClose: close } = this.props;
    // Closed, a dialog that stays mounted (one that is only hidden) draws afresh.
    const onClose =
      close &&
      (() => {
        this.setState({ failed: false });
        close();
      });
    const words = (code: 'page.viewFailed' | 'page.viewRetry' | 'page.viewClose') => formatMessage({ code }, language);
    const failure = (
      <div role="alert" data-testid="view-failed" className="flex max-w-md flex-col gap-4">
        <p className="flex items-start gap-2 text-sm text-slate-700">
          <TriangleAlert size={18} className="mt-0.5 shrink-0 text-amber-500" />
          <span>{words('page.viewFailed')}</span>
        </p>
        <div className="flex justify-end gap-2">
          <Button
            tone={onClose ? 'outline' : 'primary'}
            testId="btn-view-retry"
            onClick={() => this.setState({ failed: false })}
            className="rounded-xl px-4 py-2 text-sm font-bold"
          >
            {words('page.viewRetry')}
          </Button>
          {onClose && (
            <Button tone="primary" testId="btn-view-close" onClick={onClose} className="rounded-xl px-4 py-2 text-sm font-bold">
              {words('page.viewClose')}
            </Button>
          )}
        </div>
      </div>
    );
    if (onClose) {
      return (
        <DialogFrame label={words('page.viewFailed')} onBackdropClick={onClose} className="w-[440px]">
          {failure}
        </DialogFrame>
      );
    }
    return <div className="flex h-full items-center justify-center p-8">{failure}</div>;
  }
}
