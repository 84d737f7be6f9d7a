// Backup export and import as the screens run them.
import { downloadTextFile } from '../files/downloadTextFile';
import { localImageStore, usedImageSources, type LocalImageStore } from '../images/localImages';
import { noticeOf, type Notice } from '../i18n/messages';
import type { Article } from '../model/types';
import { backupFileName, backupFileText, base64ToBytes, bytesToBase64, parseBackupFile, type BackupImage } from './backupFile';

// The stored images the articles show; one that is not stored (any more) is left out.
export async function backupImages(articles: readonly Article[], store: LocalImageStore = localImageStore()): Promise<BackupImage[]> {
  const images: BackupImage[] = [];
  for (const source of usedImageSources(articles)) {
    const bytes = await store.bytes(source);
    if (bytes) images.push({ source, data: bytesToBase64(bytes) });
  }
  return images;
}

// Writes back the images whose bytes are the image their source names; returns how many.
export async function restoreBackupImages(images: readonly BackupImage[], store: LocalImageStore = localImageStore()): Promise<number> {
  let restored = 0;
  for (const { source, data } of images) {
    const bytes = base64ToBytes(data);
    if (bytes && (await store.restore(source, bytes))) restored += 1;
  }
  return restored;
}

// The backup is what saves the user's work when storage fails: an image store that
// cannot be read leaves the pictures out rather than the whole download.
export async function exportBackup(
  articles: Article[],
  images: (articles: Article[]) => Promise<BackupImage[]> = backupImages,
): Promise<void> {
  const found = await images(articles).catch(() => []);
  downloadTextFile(backupFileName(), backupFileText(articles, Date.now(), found));
}

export interface ImportDialogue {
  confirm(question: Notice): Promise<boolean>;
  alert(message: Notice): Promise<void>;
}

// N counts every article in the file, also those already in the library. Nothing
// merges before the question is answered yes, and the images are stored before the
// articles that show them.
export async function importBackup(
  text: string,
  dialogue: ImportDialogue,
  merge: (articles: Article[]) => void,
  restoreImages: (images: BackupImage[]) => Promise<unknown> = restoreBackupImages,
): Promise<void> {
  const parsed = parseBackupFile(text);
  if (!parsed.ok) {
    await dialogue.alert({ code: 'page.importFailed', params: { detail: parsed.message || { code: 'page.unknownError' } } });
    return;
  }
  const count = parsed.articles.length;
  if (!(await dialogue.confirm({ code: 'page.importQuestion', params: { count } }))) return;
  if (parsed.images.length > 0) {
    try {
      await restoreImages(parsed.images);
    } catch (error) {
      await dialogue.alert({ code: 'page.importFailed', params: { detail: noticeOf(error, { code: 'page.unknownError' }) } });
      return;
    }
  }
  merge(parsed.articles);
  await dialogue.alert({ code: 'page.importDone', params: { count } });
}
