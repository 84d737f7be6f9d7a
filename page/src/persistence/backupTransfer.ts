// Backup export and import as the screens run them.
import { downloadTextFile } from '../files/downloadTextFile';
import type { Notice } from '../i18n/messages';
import type { Article } from '../model/types';
import { backupFileName, backupFileText, parseBackupFile } from './backupFile';

export function exportBackup(articles: Article[]): void {
  downloadTextFile(backupFileName(), backupFileText(articles));
}

export interface ImportDialogue {
  confirm(question: Notice): boolean;
  alert(message: Notice): void;
}

// N counts every article in the file, also those already in the library.
export function importBackup(text: string, dialogue: ImportDialogue, merge: (articles: Article[]) => void): void {
  const parsed = parseBackupFile(text);
  if (!parsed.ok) {
    dialogue.alert({ code: 'page.importFailed', params: { detail: parsed.message || { code: 'page.unknownError' } } });
    return;
  }
  const count = parsed.articles.length;
  if (!dialogue.confirm({ code: 'page.importQuestion', params: { count } })) return;
  merge(parsed.articles);
  dialogue.alert({ code: 'page.importDone', params: { count } });
}
