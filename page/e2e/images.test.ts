// Local images in Chromium: inserted from a file with their alternative text, kept
// in the project through a reload, carried by a backup into a fresh profile.
import { createHash } from 'node:crypto';
import { readFileSync } from 'node:fs';
import { fileURLToPath } from 'node:url';
import { describe, expect, it } from 'vitest';
import type { Page } from 'playwright-core';
import type { Article } from '../src/model/types';
import { chooseLanguage, openPage, screenshotPath, shareBuiltPage } from './browser';
import { answerDialogs } from './dialogs';
import { importBackup, makeArticle, storedSnapshot } from './fixtures';

const built = shareBuiltPage();

const picturePath = fileURLToPath(new URL('../../assets/feather-logo.png', import.meta.url));
const pictureSource = `local-image:${createHash('sha256').update(readFileSync(picturePath)).digest('hex')}.png`;
const illustrated = makeArticle({ id: 'art-illustrated', title: 'Bài có ảnh', content: 'Mở đầu bài viết.', updatedAt: 20 });

// The newest snapshot's copy of the article.
const storedArticle = async (page: Page, id: string): Promise<Article | undefined> =>
  (await storedSnapshot(page)).articles.find((article) => article.id === id);

async function importIllustrated(page: Page, backup: string | Article[]): Promise<void> {
  await importBackup(page, backup);
  await page.getByTestId(`article-row-${illustrated.id}`).waitFor();
}

async function openIllustrated(page: Page): Promise<void> {
  if ((await page.getByTestId('page-my-articles').count()) === 0) await page.getByTestId('btn-my-articles').click();
  await page.getByTestId(`btn-edit-article-${illustrated.id}`).click();
  await expect.poll(() => page.getByTestId('input-article-title').inputValue()).toBe(illustrated.title);
}

// The block's picture once it is drawn: its address and its width in pixels.
const shownPicture = (page: Page) =>
  page
    .getByTestId('image-block')
    .locator('img')
    .evaluate((image: HTMLImageElement) => ({ address: image.src.slice(0, 5), width: image.naturalWidth }));

async function saved(page: Page): Promise<void> {
  await expect.poll(() => page.getByTestId('save-status').textContent()).toMatch(/^(Đã lưu|Saved)$/);
}

describe('local images in Chromium', () => {
  it('inserts a local image with its alternative text, keeps it through a reload and a backup into a fresh profile', async () => {
    const page = await openPage(built.browser);
    await answerDialogs(page);
    await page.goto(`${built.server.origin}/index.html`);
    await importIllustrated(page, [illustrated]);
    await openIllustrated(page);

    await page.getByTestId('editor-content').click();
    await page.keyboard.press('End');
    await page.getByTestId('btn-scribe-image').click();
    const dialog = page.getByTestId('image-dialog');
    await dialog.waitFor();
    await page.getByTestId('input-image-file').setInputFiles(picturePath);
    await page.getByTestId('input-image-dialog-alt').fill('Logo lông vũ');
    await page.screenshot({ path: screenshotPath('image-dialog-vi') });
    await page.getByTestId('btn-image-insert').click();
    await expect.poll(() => dialog.count()).toBe(0);
    await expect.poll(() => shownPicture(page)).toEqual({ address: 'blob:', width: 256 });

    // The block's own field edits the alternative text that is stored.
    await page.getByTestId('input-image-alt').click();
    await page.keyboard.press('End');
    await page.keyboard.type(' Quillora');
    await saved(page);
    const expected = `Mở đầu bài viết.\n\n![Logo lông vũ Quillora](${pictureSource})`;
    await expect.poll(async () => (await storedArticle(page, illustrated.id))?.content).toBe(expected);
    await page.getByTestId('image-block').screenshot({ path: screenshotPath('image-block-vi') });

    await page.reload();
    await openIllustrated(page);
    await expect.poll(() => shownPicture(page)).toEqual({ address: 'blob:', width: 256 });
    expect(await page.getByTestId('input-image-alt').inputValue()).toBe('Logo lông vũ Quillora');

    await page.getByTestId('btn-topbar-more').click();
    const download = page.waitForEvent('download');
    await page.getByTestId('menu-item-export-backup').click();
    const backupText = readFileSync((await (await download).path())!, 'utf8');
    const backup = JSON.parse(backupText) as { articles: Article[]; images: Array<{ source: string; data: string }> };
    expect(backup.images.map((image) => image.source)).toEqual([pictureSource]);
    expect(Buffer.from(backup.images[0]!.data, 'base64')).toEqual(readFileSync(picturePath));

    // A fresh profile: another browser context, with an empty database.
    const fresh = await openPage(built.browser);
    const told = await answerDialogs(fresh);
    await fresh.goto(`${built.server.origin}/index.html`);
    await importIllustrated(fresh, backupText);
    // The sample article and the illustrated one.
    expect(told.map((shown) => shown.message)).toEqual([
      'Tìm thấy 2 bài viết trong file sao lưu. Bạn có muốn khôi phục không?',
      'Đã khôi phục thành công 2 bài viết!',
    ]);
    await openIllustrated(fresh);
    await expect.poll(() => shownPicture(fresh)).toEqual({ address: 'blob:', width: 256 });
    expect(await fresh.getByTestId('input-image-alt').inputValue()).toBe('Logo lông vũ Quillora');
    await saved(fresh);
    expect((await storedArticle(fresh, illustrated.id))?.content).toBe(expected);
    await fresh.close();

    // The same dialog and block in English.
    await chooseLanguage(page, 'en');
    await openIllustrated(page);
    await page.getByTestId('editor-content').click();
    await page.getByTestId('btn-scribe-image').click();
    await dialog.waitFor();
    await page.getByTestId('input-image-address').fill('http://anh.example/a.png');
    await page.getByTestId('btn-image-insert').click();
    expect(await page.getByTestId('image-dialog-error').textContent()).toBe('The image address must start with https://.');
    await page.screenshot({ path: screenshotPath('image-dialog-en') });
    await page.keyboard.press('Escape');
    await expect.poll(() => dialog.count()).toBe(0);
    await page.getByTestId('input-image-alt').fill('');
    expect(await page.getByTestId('input-image-alt').getAttribute('placeholder')).toBe('Add alternative text');
    await page.getByTestId('image-block').screenshot({ path: screenshotPath('image-block-en') });
    await page.close();
  });
});
