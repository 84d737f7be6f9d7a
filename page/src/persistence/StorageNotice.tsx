import { useState, type ReactNode } from 'react';
import { CircleAlert, Download, History, RotateCcw, X, type LucideIcon } from 'lucide-react';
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

const button = 'flex items-center gap-1.5 rounded-lg px-3 py-1.5 text-xs font-semibold';

// The two notices differ only in colour, words and the button after the download.
const tones = {
  failed: {
    bar: 'border-red-200 bg-red-50 text-red-800',
    download: 'text-red-700 ring-red-200 hover:bg-red-100',
  },
  recovered: {
    bar: 'border-amber-200 bg-amber-50 text-amber-800',
    download: 'text-amber-800 ring-amber-200 hover:bg-amber-100',
  },
} as const;

interface NoticeBarProps {
  tone: keyof typeof tones;
  role: 'alert' | 'status';
  icon: LucideIcon;
  title: string;
  body: ReactNode;
  onDownloadBackup: () => void;
  // What follows the download button.
  children: ReactNode;
}

function NoticeBar({ tone, role, icon: Icon, title, body, onDownloadBackup, children }: NoticeBarProps) {
  const text = useText().storageNotice;
  return (
    <div data-testid="storage-notice" role={role} className={`flex items-start gap-3 border-b px-5 py-3 ${tones[tone].bar}`}>
      <Icon size={18} className="mt-0.5 shrink-0" />
      <div className="flex-1 text-sm">
        <p className="font-bold">{title}</p>
        <p>{body}</p>
      </div>
      <button type="button" onClick={onDownloadBackup} className={`${button} bg-white ring-1 ${tones[tone].download}`}>
        <Download size={14} /> {text.download}
      </button>
      {children}
    </div>
  );
}

export function StorageNotice({ failed, error, recovered, onDownloadBackup, onRetry }: StorageNoticeProps) {
  const [dismissed, setDismissed] = useState(false);
  const language = useLanguage();
  const text = useText().storageNotice;

  if (failed) {
    return (
      <NoticeBar
        tone="failed"
        role="alert"
        icon={CircleAlert}
        title={text.errorTitle}
        body={`${noticeText(error, language)} ${text.errorTail}`}
        onDownloadBackup={onDownloadBackup}
      >
        <button type="button" onClick={onRetry} className={`${button} bg-red-600 text-white hover:bg-red-700`}>
          <RotateCcw size={14} /> {text.retry}
        </button>
      </NoticeBar>
    );
  }
  if (!recovered || dismissed) return null;
  return (
    <NoticeBar
      tone="recovered"
      role="status"
      icon={History}
      title={text.recoveredTitle}
      body={text.recoveredText}
      onDownloadBackup={onDownloadBackup}
    >
      <button
        type="button"
        aria-label={text.dismiss}
        title={text.dismiss}
        onClick={() => setDismissed(true)}
        className="rounded-lg p-1.5 hover:bg-amber-100"
      >
        <X size={16} />
      </button>
    </NoticeBar>
  );
}
