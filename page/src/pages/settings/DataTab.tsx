import { useMemo, useRef } from 'react';
import { Database, Download, RotateCcw, Upload } from 'lucide-react';
import { formatText } from '../../i18n/formatText';
import type { AppSettings, Article } from '../../model/types';
import { Card, CardTitle } from './Card';
import { estimateDataSize } from './estimateDataSize';
import { useText } from '../../i18n/language';
import { useLocalizedDialogue } from '../../i18n/localizedDialogue';

interface DataTabProps {
  articles: Article[];
  settings: AppSettings;
  onExportBackup(): void;
  onImportBackup(text: string): void;
  onResetToSample(): void;
}

export function DataTab({ articles, settings, onExportBackup, onImportBackup, onResetToSample }: DataTabProps) {
  const text = useText();
  const dialogue = useLocalizedDialogue();
  const picker = useRef<HTMLInputElement>(null);
  const size = useMemo(() => estimateDataSize(articles, settings), [articles, settings]);

  const onPicked = async (input: HTMLInputElement) => {
    const file = input.files?.[0];
    try {
      const content = file ? await file.text() : '';
      if (content !== '') onImportBackup(content);
    } finally {
      // Cleared, so choosing the same file again is a change too.
      input.value = '';
    }
  };

  const button =
    'flex w-full items-center justify-center gap-2 rounded-xl px-4 py-3 text-sm font-semibold shadow-sm transition-colors motion-reduce:transition-none';
  return (
    <Card>
      <CardTitle icon={Database} title={text.settings.dataTitle} />
      <p className="mt-3 text-sm leading-relaxed text-slate-500">{text.settings.dataDesc}</p>
      <div data-testid="data-stats" className="mt-4 flex flex-col gap-1.5 rounded-xl bg-slate-100 px-4 py-3 text-sm text-slate-600">
        <p>
          {text.settings.dataStats}{' '}
          <strong data-testid="data-article-count" className="text-slate-900">
            {formatText(articles.length === 1 ? text.settingsPage.articleCountOne : text.settingsPage.articleCount, {
              count: articles.length,
            })}
          </strong>
        </p>
        <p>
          {text.settingsPage.currentData}:{' '}
          <strong data-testid="data-size-estimate" className="font-mono text-slate-900">
            {size}
          </strong>
        </p>
      </div>
      <div className="mt-5 flex flex-col gap-3">
        <button
          type="button"
          data-testid="btn-settings-export-json"
          onClick={onExportBackup}
          className={`${button} bg-indigo-600 text-white hover:bg-indigo-700`}
        >
          <Download size={17} /> {text.settingsPage.backupAll}
        </button>
        <button
          type="button"
          data-testid="btn-settings-import-json"
          onClick={() => picker.current?.click()}
          className={`${button} border border-slate-200 bg-white text-slate-700 hover:border-indigo-200 hover:text-indigo-700`}
        >
          <Upload size={17} /> {text.settingsPage.restoreFile}
        </button>
        <button
          type="button"
          data-testid="btn-reset-demo"
          onClick={async () => (await dialogue.confirm(text.settings.resetConfirm)) && onResetToSample()}
          className={`${button} border border-rose-300 bg-white text-rose-600 hover:bg-rose-50`}
        >
          <RotateCcw size={17} /> {text.settings.resetDemoData}
        </button>
      </div>
      <input
        ref={picker}
        data-testid="input-settings-import-file"
        type="file"
        accept=".json"
        hidden
        onChange={(event) => void onPicked(event.currentTarget)}
      />
    </Card>
  );
}
