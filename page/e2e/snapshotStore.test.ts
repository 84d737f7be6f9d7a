// The snapshot store on Chromium's own IndexedDB: its scenarios, bundled with
// the store, in a page of the served origin; then the program itself opening a
// library the earlier version stored, and a damaged article record of it.
import { beforeAll, describe, expect, it } from 'vitest';
import type { Page } from 'playwright-core';
import { build, type Rolldown } from 'vite';
import driverConfig from './snapshotStoreDriver.config';
import { defaultSettings } from '../src/model/defaults';
import { openPage, shareBuiltPage } from './browser';
import { makeArticle, storedSnapshot } from './fixtures';

const built = shareBuiltPage();
let driver = '';

beforeAll(async () => {
  const output = (await build({ ...driverConfig, configFile: false, build: { ...driverConfig.build, write: false } })) as
    Rolldown.RolldownOutput | Rolldown.RolldownOutput[];
  driver = (Array.isArray(output) ? output[0]! : output).output[0].code;
}, 60_000);

// A page of the served origin that is not the program, so nothing else uses the database.
async function driverPage(): Promise<Page> {
  const page = await openPage(built.browser);
  const address = `${built.server.origin}/store-scenarios`;
  await page.route(address, (route) => route.fulfill({ contentType: 'text/html', body: '<!doctype html><title>Kho</title>' }));
  await page.goto(address);
  await page.addScriptTag({ content: driver });
  return page;
}

const run = (page: Page, name: string, argument = 0) =>
  page.evaluate(
    ([name, argument]) =>
      (window as unknown as { snapshotStore: { run(name: string, argument: number): Promise<string[]> } }).snapshotStore.run(
        name,
        argument,
      ),
    [name, argument] as const,
  );

describe("the snapshot store on Chromium's IndexedDB", () => {
  it('keeps load and history equal to complete snapshots over random edit sequences', async () => {
    const page = await driverPage();
    for (const seed of [3, 17, 101, 4242]) expect(await run(page, 'editSequence', seed)).toEqual([]);
    await page.close();
  }, 120_000);

  it.each([
    ['a damaged article record', 'damagedArticleRecord', 0],
    ['a missing article record', 'damagedArticleRecord', 1],
    ['a damaged chunk record', 'damagedArticleRecord', 2],
    ['a missing chunk record', 'damagedArticleRecord', 3],
    ['two windows', 'twoWindows', 0],
    ['the first start after the earlier version', 'firstStartAfterEarlierVersion', 0],
    ['the earlier version opening this one', 'refusedByEarlierVersion', 3],
  ] as const)(
    '%s',
    async (_label, name, argument) => {
      const page = await driverPage();
      expect(await run(page, name, argument)).toEqual([]);
      await page.close();
    },
    60_000,
  );
});

describe('the program on a library the earlier version stored', () => {
  it('opens it converted, lists its versions, and falls back when an article record is damaged', async () => {
    const page = await openPage(built.browser);
    const blank = `${built.server.origin}/store-scenarios`;
    await page.route(blank, (route) => route.fulfill({ contentType: 'text/html', body: '<!doctype html><title>Kho</title>' }));
    await page.goto(blank);
    const first = [makeArticle({ id: 'art-1', title: 'Bài một' }), makeArticle({ id: 'art-2', title: 'Bài hai' })];
    const second = [{ ...first[0]!, content: 'Bản sửa của bài một' }, first[1]!];
    const settings = { ...defaultSettings };
    // As the earlier version stored them: a complete library per revision.
    await page.evaluate(writeEarlierDatabase, [
      { schemaVersion: 1, revision: 1, savedAt: 1_700_000_000_000, checkpoint: false, data: { articles: first, settings } },
      { schemaVersion: 1, revision: 2, savedAt: 1_700_000_100_000, checkpoint: true, data: { articles: second, settings } },
    ]);

    await page.goto(`${built.server.origin}/index.html`);
    const summary = page.getByTestId('btn-my-articles');
    await expect.poll(() => summary.textContent()).toMatch(/2$/);
    expect(await page.getByTestId('input-article-title').inputValue()).toBe('Bài một');
    expect(await storedSnapshot(page)).toEqual({ revision: 2, articles: second });
    const stored = await page.evaluate(readStore);
    expect(stored.filter((record) => record.schemaVersion === 1)).toEqual([]);
    // Three versions of articles, each revision's one chunk listing them.
    expect(stored.filter((record) => String(record.revision).startsWith('article:'))).toHaveLength(3);
    expect(stored.filter((record) => String(record.revision).startsWith('chunk:'))).toHaveLength(2);
    await page.getByRole('button', { name: 'Lịch sử chỉnh sửa' }).click();
    const history = page.getByRole('dialog', { name: 'Lịch sử lưu bài viết' });
    await expect.poll(() => history.getByRole('listitem').count()).toBe(2);
    expect(await history.getByRole('listitem').first().textContent()).toMatch(/2 bài viết · Bản 2/);
    await page.keyboard.press('Escape');

    // The edited article's record, which only revision 2 refers to.
    const [one, two] = stored.filter((record) => typeof record.revision === 'number');
    const articlesOf = (manifest: Record<string, unknown>) =>
      (manifest.chunks as string[]).flatMap((key) => stored.find((record) => record.revision === key)!.articles as string[]);
    const edited = articlesOf(two!).find((key) => !articlesOf(one!).includes(key))!;
    await page.evaluate(damageRecord, edited);
    await page.reload();
    await expect.poll(() => page.getByTestId('storage-notice').textContent()).toContain('Đã phục hồi từ bản lưu dự phòng');
    expect(await page.getByTestId('input-article-title').inputValue()).toBe('Bài một');
    await page.close();
  });
});

// Creates the project database as the earlier version did, holding `records`.
function writeEarlierDatabase(records: unknown[]): Promise<void> {
  return new Promise((resolve, reject) => {
    const opening = indexedDB.open('quillora-project', 2);
    opening.onupgradeneeded = () => {
      opening.result.createObjectStore('snapshots', { keyPath: 'revision' });
      opening.result.createObjectStore('images', { keyPath: 'source' }).createIndex('savedAt', 'savedAt');
    };
    opening.onerror = () => reject(opening.error);
    opening.onsuccess = () => {
      const transaction = opening.result.transaction('snapshots', 'readwrite');
      for (const record of records) transaction.objectStore('snapshots').put(record);
      transaction.oncomplete = () => (opening.result.close(), resolve());
      transaction.onabort = () => reject(transaction.error);
    };
  });
}

function readStore(): Promise<Array<Record<string, unknown>>> {
  return new Promise((resolve, reject) => {
    const opening = indexedDB.open('quillora-project');
    opening.onerror = () => reject(opening.error);
    opening.onsuccess = () => {
      const all = opening.result.transaction('snapshots').objectStore('snapshots').getAll();
      all.onsuccess = () => (opening.result.close(), resolve(all.result as Array<Record<string, unknown>>));
    };
  });
}

function damageRecord(key: string): Promise<void> {
  return new Promise((resolve, reject) => {
    const opening = indexedDB.open('quillora-project');
    opening.onerror = () => reject(opening.error);
    opening.onsuccess = () => {
      const transaction = opening.result.transaction('snapshots', 'readwrite');
      transaction.objectStore('snapshots').put({ schemaVersion: 2, revision: key, article: { title: 5 } });
      transaction.oncomplete = () => (opening.result.close(), resolve());
    };
  });
}
