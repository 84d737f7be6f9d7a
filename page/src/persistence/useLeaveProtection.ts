import { useEffect } from 'react';
import { destroyWindow, isRunningInHost, onCloseRequested } from '../host/bridge';
import { formatMessage, noticeOf } from '../i18n/messages';
import type { ProjectSession } from './projectSession';

// Cmd/Ctrl+S writes a checkpoint; hiding the page retries a failed save; the
// page and the desktop window do not go while a change is unsaved.
export function useLeaveProtection(session: ProjectSession): void {
  useEffect(() => {
    const onKey = (event: KeyboardEvent) => {
      if ((event.metaKey || event.ctrlKey) && !event.altKey && !event.shiftKey && event.key.toLowerCase() === 's') {
        event.preventDefault();
        session.checkpoint().catch(() => undefined);
      }
    };
    const onHide = () => {
      if (document.visibilityState === 'hidden') session.retry().catch(() => undefined);
    };
    const onUnload = (event: BeforeUnloadEvent) => {
      if (session.aiBusy) {
        event.preventDefault();
        // Browsers show their own question; the text is only what older ones read.
        event.returnValue = formatMessage({ code: 'page.aiWritingLeave' }, 'vi');
      } else if (session.hasUnsavedChanges) {
        event.preventDefault();
      }
    };
    window.addEventListener('keydown', onKey);
    document.addEventListener('visibilitychange', onHide);
    window.addEventListener('beforeunload', onUnload);

    let unlisten: (() => void) | null = null;
    let active = true;
    if (isRunningInHost()) {
      onCloseRequested((request) => {
        request.preventDefault();
        return session.handleCloseRequest(destroyWindow);
      }).then(
        (stop) => (active ? (unlisten = stop) : stop()),
        (error: unknown) => session.fail({ code: 'page.closeGuardFailed', params: { detail: noticeOf(error) } }),
      );
    }
    return () => {
      active = false;
      unlisten?.();
      window.removeEventListener('keydown', onKey);
      document.removeEventListener('visibilitychange', onHide);
      window.removeEventListener('beforeunload', onUnload);
    };
  }, [session]);
}
