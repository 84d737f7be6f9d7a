import type { Article } from '../model/types';
import { validateArticleList } from '../model/validateProjectData';
import { noticeOf, type Notice } from '../i18n/messages';

export interface BackupFile {
  app: 'quillora';
  version: string;
  exportedAt: number;
  articleCount: number;
  articles: Article[];
}

// Articles only: never settings, never keys.
export function buildBackupFile(articles: Article[], now = Date.now()): BackupFile {
  return { app: 'quillora', version: __QUILLORA_SHARED__.version, exportedAt: now, articleCount: articles.length, articles };
}

export function backupFileName(now = Date.now()): string {
  return `quillora-backup-${new Date(now).toISOString().slice(0, 10)}.json`;
}

export function backupFileText(articles: Article[], now = Date.now()): string {
  return JSON.stringify(buildBackupFile(articles, now), null, 2);
}

export type BackupParse = { ok: true; articles: Article[] } | { ok: false; message: Notice };

export function parseBackupFile(text: string): BackupParse {
  let value: unknown;
  try {
    value = JSON.parse(text);
  } catch (error) {
    return { ok: false, message: { code: 'page.backupSyntax', params: { detail: noticeOf(error) } } };
  }
  const file = value as Partial<BackupFile> | null;
  if (!file || file.app !== 'quillora' || !Array.isArray(file.articles)) return { ok: false, message: { code: 'page.backupFormat' } };
  try {
    validateArticleList(file.articles);
  } catch (error) {
    return { ok: false, message: noticeOf(error) };
  }
  return { ok: true, articles: file.articles };
}
