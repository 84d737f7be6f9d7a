import { mkdirSync } from 'node:fs';
import { fileURLToPath } from 'node:url';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import type { Browser } from 'playwright-core';
import { launchChromium, openPage } from './browser';
import { productionPolicy, serveBuiltPage, type StaticServer } from './static-server';

const screenshots = fileURLToPath(new URL('../test-results/', import.meta.url));
mkdirSync(screenshots, { recursive: true });

let browser: Browser;
let server: StaticServer;

beforeAll(async () => {
  browser = await launchChromium();
  server = await serveBuiltPage(await productionPolicy());
});

afterAll(async () => {
  await browser?.close();
  await server?.close();
});

const article = (id: string, title: string) => ({
  id,
  title,
  metaDescription: '',
  focusKeyword: '',
  lsiKeywords: [],
  contentType: 'blog',
  tone: '',
  targetAudience: '',
  searchIntent: '',
  content: '',
  createdAt: 1,
  updatedAt: 1,
});

describe('the article library in preview mode', () => {
  it('seeds the sample, keeps an imported backup across a reload', async () => {
    const page = await openPage(browser);
    const dialogs: string[] = [];
    page.on('dialog', (dialog) => {
      dialogs.push(dialog.message());
      void dialog.accept();
    });
    await page.goto(`${server.origin}/index.html`);
    const summary = page.getByTestId('library-summary');
    await expect.poll(() => summary.textContent()).toBe('Thư viện đã mở: 1 bài viết');
    await expect.poll(() => page.getByTestId('save-status').textContent()).toBe('Đã lưu');

    const backup = { app: 'quillora', version: '0.1.7', exportedAt: 1, articleCount: 1, articles: [article('art-7', 'Bài nhập')] };
    const chooser = page.waitForEvent('filechooser');
    await page.getByRole('button', { name: 'Nhập bản sao lưu' }).click();
    await (await chooser).setFiles({ name: 'backup.json', mimeType: 'application/json', buffer: Buffer.from(JSON.stringify(backup)) });
    await expect.poll(() => summary.textContent()).toBe('Thư viện đã mở: 2 bài viết');
    expect(dialogs).toEqual([
      'Tìm thấy 1 bài viết trong file sao lưu. Bạn có muốn khôi phục không?',
      'Đã khôi phục thành công 1 bài viết!',
    ]);
    await expect.poll(() => page.getByTestId('save-status').textContent()).toBe('Đã lưu');

    await page.reload();
    await expect.poll(() => summary.textContent()).toBe('Thư viện đã mở: 2 bài viết');

    await page.getByRole('button', { name: 'Lịch sử lưu' }).click();
    const history = page.getByRole('dialog', { name: 'Lịch sử lưu bài viết' });
    await expect.poll(() => history.getByRole('listitem').count()).toBe(2);
    expect(await history.getByRole('listitem').first().textContent()).toMatch(/2 bài viết · Bản 2/);
    await page.screenshot({ path: `${screenshots}history.png` });
    await page.keyboard.press('Escape');
    await expect.poll(() => history.count()).toBe(0);
    await page.close();
  });
});
