// Backup export and import as the screens run them.
import { downloadTextFile } from '../files/downloadTextFile';
import type { Article } from '../model/types';
import { backupFileName, backupFileText, parseBackupFile } from './backupFile';

export function exportBackup(articles: Article[]): void {
  downloadTextFile(backupFileName(), backupFileText(articles));
}

export interface ImportDialogue {
  confirm(question: string): boolean;
  alert(message: string): void;
}

// N counts every article in the file, also those already in the library.
export function importBackup(text: string, dialogue: ImportDialogue, merge: (articles: Article[]) => void): void {
  const parsed = parseBackupFile(text);
  if (!parsed.ok) {
    dialogue.alert(`Không thể nhập dữ liệu: ${parsed.message || 'Lỗi không xác định'}`);
    return;
  }
  const count = parsed.articles.length;
  if (!dialogue.confirm(`Tìm thấy ${count} bài viết trong file sao lưu. Bạn có muốn khôi phục không?`)) return;
  merge(parsed.articles);
  dialogue.alert(`Đã khôi phục thành công ${count} bài viết!`);
}
