import type { Article } from '../model/types';
import { validateArticleList } from '../model/validateProjectData';
import { noticeOf, type Notice } from '../i18n/messages';

// A local image the articles show, its bytes in base64.
export interface BackupImage {
  source: string;
  data: string;
}

export interface BackupFile {
  app: 'quillora';
  version: string;
  exportedAt: number;
  articleCount: number;
  articles: Article[];
  // Absent when the articles show no local image, so such a file is what it always was.
  images?: BackupImage[];
}

// Articles and the local images they show: never settings, never keys.
export function buildBackupFile(articles: Article[], now = Date.now(), images: readonly BackupImage[] = []): BackupFile {
  return {
    app: 'quillora',
    version: __QUILLORA_SHARED__.version,
    exportedAt: now,
    articleCount: articles.length,
    articles,
    ...(images.length > 0 && { images: [...images] }),
  };
}

export function backupFileName(now = Date.now()): string {
  return `quillora-backup-${new Date(now).toISOString().slice(0, 10)}.json`;
}

export function backupFileText(articles: Article[], now = Date.now(), images: readonly BackupImage[] = []): string {
  return JSON.stringify(buildBackupFile(articles, now, images), null, 2);
}

export type BackupParse = { ok: true; articles: Article[]; images: BackupImage[] } | { ok: false; message: Notice };

const isBackupImage = (value: unknown): value is BackupImage =>
  typeof value === 'object' &&
  value !== null &&
  typeof (value as BackupImage).source === 'string' &&
  typeof (value as BackupImage).data === 'string';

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
  // An image entry that is not one is left out: its article still opens, without that picture.
  const images = Array.isArray(file.images) ? file.images.filter(isBackupImage) : [];
  return { ok: true, articles: file.articles, images };
}

// Chunked: one call over megabytes of arguments would overflow the stack.
export function bytesToBase64(bytes: Uint8Array): string {
  let binary = '';
  const chunk = 0x8000;
  for (let at = 0; at < bytes.length; at += chunk) binary += String.fromCharCode(...bytes.subarray(at, at + chunk));
  return btoa(binary);
}

export function base64ToBytes(text: string): Uint8Array<ArrayBuffer> | undefined {
  let binary: string;
  try {
    binary = atob(text);
  } catch {
    return undefined;
  }
  const bytes = new Uint8Array(binary.length);
  for (let index = 0; index < binary.length; index += 1) bytes[index] = binary.charCodeAt(index);
  return bytes;
}
