import { copyFileSync, mkdirSync } from 'node:fs';
import { expect } from 'vitest';
import type { Page } from 'playwright-core';
import type { Article } from '../src/model/types';
import { screenshotPath } from './browser';
import { clippedTexts } from './layout';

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

// Fails on any text clipped inside the element with that test id, then keeps a screenshot
// of the page under `name` (copied to QUILLORA_SHOTS too when that is set).
export async function shootUnclipped(page: Page, name: string, rootTestId: string): Promise<void> {
  expect(await clippedTexts(page, rootTestId), name).toEqual([]);
  const path = screenshotPath(name);
  await page.screenshot({ path });
  if (process.env.QUILLORA_SHOTS) {
    mkdirSync(process.env.QUILLORA_SHOTS, { recursive: true });
    copyFileSync(path, `${process.env.QUILLORA_SHOTS}/${name}.png`);
  }
}
