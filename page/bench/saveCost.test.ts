// What one keystroke's save costs in Chromium's IndexedDB at several library
// sizes (QUILLORA_BENCH_LIBRARY, articles of 2,000 words beside the one typed
// into): the bytes handed to IndexedDB (the values put, measured as UTF-8
// JSON), the time from the key to the last write's commit, and the write
// transactions' own time. One key at a time, each save left to finish, so no
// save is skipped as superseded. Sizes alternate series so a change in the
// machine's load falls on all of them.
import { expect, it } from 'vitest';
import type { Browser, Page } from 'playwright-core';
import { launchChromium, openPage } from '../e2e/browser';
import { answerDialogs } from '../e2e/dialogs';
import type { StaticServer } from '../e2e/static-server';
import { articleBody, caretAtEnd } from './benchArticle';
import { serveBenchBuild } from './benchServer';
import { quantile } from './latencyFigures';

const libraries = (process.env.QUILLORA_BENCH_LIBRARY ?? '10,200,1000').split(',').map(Number);
const seriesCount = Number(process.env.QUILLORA_BENCH_SERIES ?? 3);
const keysPerSeries = 8;
const wordsPerArticle = 2000;
// Long enough for the slowest whole-library save seen to commit.
const settleMs = 1500;

// Installed before the page's own scripts: every value put or added, and every
// write transaction with when it started and committed.
function recordWrites() {
  type Recorded = { values: unknown[]; transactions: Array<{ started: number; committed?: number }>; pressed: number };
  const recorded: Recorded = { values: [], transactions: [], pressed: 0 };
  (window as unknown as { __writes: Recorded }).__writes = recorded;
  for (const name of ['put', 'add'] as const) {
    const original = IDBObjectStore.prototype[name];
    IDBObjectStore.prototype[name] = function (this: IDBObjectStore, value: unknown, key?: IDBValidKey) {
      recorded.values.push(value);
      return original.call(this, value, key);
    };
  }
  const transaction = IDBDatabase.prototype.transaction;
  IDBDatabase.prototype.transaction = function (this: IDBDatabase, ...args: Parameters<IDBDatabase['transaction']>) {
    const opened = transaction.apply(this, args);
    if (args[1] === 'readwrite') {
      const entry: { started: number; committed?: number } = { started: performance.now() };
      recorded.transactions.push(entry);
      opened.addEventListener('complete', () => (entry.committed = performance.now()));
    }
    return opened;
  };
  document.addEventListener('keydown', () => (recorded.pressed = performance.now()), true);
}

function library(count: number): string {
  const articles = Array.from({ length: count }, (_, index) => ({
    id: `art-library-${index}`,
    title: `Bài ${index + 1}: cách chăm sóc cây cảnh trong nhà`,
    metaDescription: `Hướng dẫn số ${index + 1} về chăm sóc cây cảnh trong nhà.`,
    focusKeyword: 'chăm sóc cây cảnh',
    lsiKeywords: ['ánh sáng'],
    contentType: 'blog',
    tone: '',
    targetAudience: '',
    searchIntent: '',
    content: `${articleBody(wordsPerArticle)}\n\nBài số ${index + 1}.`,
    createdAt: 1,
    updatedAt: 1 + index,
  }));
  return JSON.stringify({ app: 'quillora', version: '0.1.7', exportedAt: 0, articleCount: count, articles });
}

async function openLibrary(browser: Browser, server: StaticServer, count: number): Promise<Page> {
  const page = await openPage(browser);
  await page.addInitScript(recordWrites);
  const shown = await answerDialogs(page);
  await page.goto(`${server.origin}/index.html`);
  await page.waitForFunction(() => document.documentElement.dataset.engine === 'ready');
  await page.locator('input[type=file][accept*=json]').setInputFiles({
    name: 'library.json',
    mimeType: 'application/json',
    buffer: Buffer.from(library(count)),
  });
  await expect.poll(() => shown.filter((dialog) => dialog.kind === 'alert').length, { timeout: 300_000 }).toBe(1);
  await expect.poll(() => page.getByTestId('editor-save-status').textContent(), { timeout: 300_000 }).toMatch(/Đã lưu/);
  await page.reload();
  await page.getByTestId('editor-content').waitFor({ timeout: 300_000 });
  await page.evaluate(caretAtEnd);
  return page;
}

interface KeySave {
  bytes: number;
  toCommitMs: number;
  transactionMs: number;
}

async function typeSeries(page: Page): Promise<KeySave[]> {
  await page.bringToFront();
  await page.evaluate(caretAtEnd);
  const saves: KeySave[] = [];
  for (let key = 0; key < keysPerSeries; key += 1) {
    await page.evaluate(() => {
      const writes = (window as unknown as { __writes: { values: unknown[]; transactions: unknown[] } }).__writes;
      writes.values.length = 0;
      writes.transactions.length = 0;
    });
    await page.keyboard.press('x');
    await page.waitForTimeout(settleMs);
    await expect.poll(() => page.getByTestId('editor-save-status').textContent()).toMatch(/Đã lưu/);
    saves.push(
      await page.evaluate(() => {
        const writes = (
          window as unknown as {
            __writes: { values: unknown[]; transactions: Array<{ started: number; committed?: number }>; pressed: number };
          }
        ).__writes;
        const encoder = new TextEncoder();
        const bytes = writes.values.reduce<number>((sum, value) => sum + encoder.encode(JSON.stringify(value)).length, 0);
        const committed = writes.transactions.map((entry) => entry.committed ?? Number.NaN);
        return {
          bytes,
          toCommitMs: Math.max(...committed) - writes.pressed,
          transactionMs: writes.transactions.reduce((sum, entry) => sum + (entry.committed ?? Number.NaN) - entry.started, 0),
        };
      }),
    );
  }
  return saves;
}

it('measures the save of one keystroke at several library sizes', async () => {
  const browser = await launchChromium();
  const server = await serveBenchBuild();
  const saves = new Map<number, KeySave[]>(libraries.map((count) => [count, []]));
  try {
    const pages = new Map<number, Page>();
    for (const count of libraries) pages.set(count, await openLibrary(browser, server, count));
    for (let series = 0; series < seriesCount; series += 1) {
      for (const count of libraries) saves.get(count)!.push(...(await typeSeries(pages.get(count)!)));
    }
  } finally {
    await browser.close();
    await server.close();
  }
  console.log(`\none keystroke's save, Chromium (${seriesCount} series of ${keysPerSeries} keys per size, medians)`);
  console.log(`articles (with the sample)   bytes written   key to commit ms   write transactions ms`);
  const medians = libraries.map((count) => {
    const keys = saves.get(count)!;
    const median = (pick: (save: KeySave) => number) => quantile(keys.map(pick), 0.5);
    const row = { count, bytes: median((save) => save.bytes), toCommit: median((save) => save.toCommitMs) };
    console.log(
      `${String(count + 1).padEnd(27)}${String(row.bytes).padStart(13)}${row.toCommit.toFixed(1).padStart(19)}` +
        `${median((save) => save.transactionMs)
          .toFixed(1)
          .padStart(24)}`,
    );
    return row;
  });
  const spread = (values: number[]) => (Math.max(...values) / Math.min(...values)).toFixed(2);
  console.log(
    `largest over smallest: bytes ${spread(medians.map((row) => row.bytes))}, time ${spread(medians.map((row) => row.toCommit))}`,
  );
  for (const keys of saves.values()) expect(keys.every((save) => save.bytes > 0)).toBe(true);
}, 1_800_000);
