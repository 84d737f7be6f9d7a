import type { Page } from 'playwright-core';
import type { Article } from '../src/model/types';

export { makeArticle, plantArticle, plantMeta, webhookArticleMembers, webhookMembers } from '../tests/fixtures';

// A backup file's contents, as My Articles exports them.
export const backupOf = (articles: Article[]) => ({
  app: 'quillora',
  version: '0.1.7',
  exportedAt: 1,
  articleCount: articles.length,
  articles,
});

// Imports a backup (its text, or a backup of these articles) through My Articles' own file chooser.
export async function importBackup(page: Page, backup: string | Article[]): Promise<void> {
  await page.getByTestId('btn-my-articles').click();
  const chooser = page.waitForEvent('filechooser');
  await page.getByTestId('btn-articles-import-json').click();
  const text = typeof backup === 'string' ? backup : JSON.stringify(backupOf(backup));
  await (await chooser).setFiles({ name: 'backup.json', mimeType: 'application/json', buffer: Buffer.from(text) });
}

// The library's newest snapshot as stored: its revision and its articles.
export function storedSnapshot(page: Page): Promise<{ revision: number; articles: Article[] }> {
  return page.evaluate(
    () =>
      new Promise((resolve, reject) => {
        const request = indexedDB.open('quillora-project');
        request.onerror = () => reject(request.error);
        request.onsuccess = () => {
          const all = request.result.transaction('snapshots').objectStore('snapshots').getAll();
          all.onsuccess = () => {
            // Snapshots are numbered manifests over chunks of article keys; chunks and articles are stored under strings.
            const records = all.result as Array<{
              revision: number | string;
              chunks?: string[];
              articles?: string[];
              article?: Article;
            }>;
            const stored = new Map(records.map((record) => [record.revision, record]));
            const latest = records
              .filter((record) => typeof record.revision === 'number')
              .reduce((a, b) => (a.revision > b.revision ? a : b));
            const keys = (latest.chunks ?? []).flatMap((chunk) => stored.get(chunk)!.articles!);
            request.result.close();
            resolve({ revision: latest.revision as number, articles: keys.map((key) => stored.get(key)!.article!) });
          };
        };
      }),
  );
}
