// Backup export and import as the screens run them.
import { downloadTextFile } from '../files/downloadTextFile';
import type { Notice } from '../i18n/messages';
import type { Article } from '../model/types';
import { backupFileName, backupFileText, parseBackupFile } from './backupFile';

export function exportBackup(articles: Article[]): void {
  downloadTextFile(backupFileName(), backupFileText(articles));
}

export interface ImportDialogue {
  confirm(question: Notice): Promise<boolean>;
  alert(message: Notice): Promise<void>;
}

// N counts every article in the file, also those already in the library. Nothing
// merges before the question is answered yes.
export async function importBackup(text: string, dialogue: ImportDialogue, merge: (articles: Article[]) => void): Promise<void> {
  const parsed = parseBackupFile(text);
  if (!parsed.ok) {
    await dialogue.alert({ code: 'page.importFailed', params: { detail: parsed.message || { code: 'page.unknownError' } } });
    return;
  }
  const count = parsed.articles.length;
  if (!(await dialogue.confirm({ code: 'page.importQuestion', params: { count } }))) return;
  merge(parsed.articles);
  await dialogue.alert({ code: 'page.importDone', params: { count } });
}
