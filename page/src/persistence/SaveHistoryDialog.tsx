import { useCallback, useEffect, useState } from 'react';
import { History, RotateCcw } from 'lucide-react';
import type { Article } from '../model/types';
import { useText } from '../i18n/language';
import { useLocalizedDialogue } from '../i18n/localizedDialogue';
import { Button } from '../ui/Button';
import { DialogCloseButton } from '../ui/DialogCloseButton';
import { DialogFrame } from '../ui/DialogFrame';
import type { ProjectSnapshot } from './isValidSnapshot';

interface SaveHistoryDialogProps {
  readHistory: () => Promise<ProjectSnapshot[]>;
  checkpoint: () => Promise<void>;
  // Replaces the article list; the caller makes the first restored article active.
  restore: (articles: Article[]) => void;
  onClose: () => void;
}

export function SaveHistoryDialog({ readHistory, checkpoint, restore, onClose }: SaveHistoryDialogProps) {
  const text = useText().saveHistory;
  const dialogue = useLocalizedDialogue();
  const [records, setRecords] = useState<ProjectSnapshot[]>([]);
  const [busy, setBusy] = useState(true);
  const [error, setError] = useState('');

  useEffect(() => {
    readHistory().then(
      (history) => {
        setRecords(history);
        setBusy(false);
      },
      () => {
        setError(text.readFailed);
        setBusy(false);
      },
    );
  }, [readHistory, text.readFailed]);

  useEffect(() => {
    const onKey = (event: KeyboardEvent) => event.key === 'Escape' && onClose();
    window.addEventListener('keydown', onKey);
    return () => window.removeEventListener('keydown', onKey);
  }, [onClose]);

  const restoreRecord = useCallback(
    async (record: ProjectSnapshot) => {
      if (!(await dialogue.confirm(text.question))) return;
      setBusy(true);
      try {
        await checkpoint();
      } catch {
        setError(text.checkpointFailed);
        setBusy(false);
        return;
      }
      restore(record.data.articles);
      onClose();
    },
    [checkpoint, restore, onClose, text, dialogue],
  );

  const format = new Intl.DateTimeFormat(text.locale, { dateStyle: 'short', timeStyle: 'medium' });
  return (
    <DialogFrame labelledBy="save-history-title" className="max-h-[80vh] w-[560px]">
      <header className="flex items-center justify-between">
        <h2 id="save-history-title" className="flex items-center gap-2 text-lg font-bold text-slate-900">
          <History size={20} className="text-indigo-600" /> {text.title}
        </h2>
        <DialogCloseButton label={text.close} title={text.close} onClose={onClose} />
      </header>
      <p className="text-sm text-slate-500">{text.note}</p>
      {busy && <p className="text-sm text-slate-500">{text.wait}</p>}
      {error && <p className="text-sm text-red-600">{error}</p>}
      {!busy && !error && records.length === 0 && <p className="text-sm text-slate-500">{text.empty}</p>}
      <ul className="flex flex-col gap-2 overflow-y-auto">
        {records.map((record) => (
          <li key={record.revision} className="flex items-center justify-between rounded-xl border border-slate-200 px-4 py-3">
            <div className="text-sm">
              <p className="font-semibold text-slate-800">{format.format(record.savedAt)}</p>
              <p className="text-slate-500">
                {record.data.articles.length} {record.data.articles.length === 1 ? text.oneArticle : text.articles} {record.revision}
              </p>
            </div>
            <Button
              tone="soft"
              disabled={busy}
              onClick={() => restoreRecord(record)}
              className="flex items-center gap-1.5 rounded-lg px-3 py-1.5 text-xs font-semibold disabled:opacity-50"
            >
              <RotateCcw size={14} /> {text.restore}
            </Button>
          </li>
        ))}
      </ul>
    </DialogFrame>
  );
}
