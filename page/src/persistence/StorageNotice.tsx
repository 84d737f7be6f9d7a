import { useState } from 'react';
import { CircleAlert, Download, History, RotateCcw, X } from 'lucide-react';
import { useLanguage, useText } from '../i18n/language';
import { noticeText, type Notice } from '../i18n/messages';

interface StorageNoticeProps {
  // The last save failed.
  failed: boolean;
  error: Notice;
  recovered: boolean;
  onDownloadBackup: () => void;
  onRetry: () => void;
}

export function StorageNotice({ failed, error, recovered, onDownloadBackup, onRetry }: StorageNoticeProps) {
  const [dismissed, setDismissed] = useState(false);
  const language = useLanguage();
  const text = useText().storageNotice;
  const button = 'flex items-center gap-1.5 rounded-lg px-3 py-1.5 text-xs font-semibold';

  if (failed) {
    return (
      <div
        data-testid="storage-notice"
        role="alert"
        className="flex items-start gap-3 border-b border-red-200 bg-red-50 px-5 py-3 text-red-800"
      >
        <CircleAlert size={18} className="mt-0.5 shrink-0" />
        <div className="flex-1 text-sm">
          <p className="font-bold">{text.errorTitle}</p>
          <p>
            {noticeText(error, language)} {text.errorTail}
          </p>
        </div>
        <button
          type="button"
          onClick={onDownloadBackup}
          className={`${button} bg-white text-red-700 ring-1 ring-red-200 hover:bg-red-100`}
        >
          <Download size={14} /> {text.download}
        </button>
        <button type="button" onClick={onRetry} className={`${button} bg-red-600 text-white hover:bg-red-700`}>
          <RotateCcw size={14} /> {text.retry}
        </button>
      </div>
    );
  }
  if (!recovered || dismissed) return null;
  return (
    <div
      data-testid="storage-notice"
      role="status"
      className="flex items-start gap-3 border-b border-amber-200 bg-amber-50 px-5 py-3 text-amber-800"
    >
      <History size={18} className="mt-0.5 shrink-0" />
      <div className="flex-1 text-sm">
        <p className="font-bold">{text.recoveredTitle}</p>
        <p>{text.recoveredText}</p>
      </div>
      <button
        type="button"
        onClick={onDownloadBackup}
        className={`${button} bg-white text-amber-800 ring-1 ring-amber-200 hover:bg-amber-100`}
      >
        <Download size={14} /> {text.download}
      </button>
      <button
        type="button"
        aria-label={text.dismiss}
        title={text.dismiss}
        onClick={() => setDismissed(true)}
        className="rounded-lg p-1.5 hover:bg-amber-100"
      >
        <X size={16} />
      </button>
    </div>
  );
}
