// What a new user meets first: the empty workspace, the dialogs pressed with no
// article, and the program's own question and notice boxes in both languages.
import { fileURLToPath } from 'node:url';
import { describe, expect, it } from 'vitest';
import type { Page } from 'playwright-core';
import { chooseLanguage, openPage, screenshotPath, shareBuiltPage } from './browser';
import { answerDialogs, messagesOf } from './dialogs';

const built = shareBuiltPage();

const dialogBox = (page: Page) => page.getByTestId('message-dialog');

// The delete question is answered by answerDialogs, or else here, from the keyboard.
async function emptyLibrary(page: Page, answerHere?: (box: ReturnType<typeof dialogBox>) => Promise<void>): Promise<void> {
  await page.getByTestId('btn-my-articles').click();
  await page.getByTestId('btn-delete-article-quillora-onboarding-guide').click();
  if (answerHere) {
    await dialogBox(page).waitFor();
    await answerHere(dialogBox(page));
  }
  await page.getByTestId('article-row-quillora-onboarding-guide').waitFor({ state: 'detached' });
  await page.getByTestId('nav-item-workspace').click();
  await page.getByTestId('btn-create-first-article').waitFor();
}

describe('a new user', () => {
  it('sees one plus on the empty workspace, is told why the dialogs do not open, and none opens later', async () => {
    const page = await openPage(built.browser);
    const shown = await answerDialogs(page);
    await page.goto(`${built.server.origin}/index.html`);
    await page.getByTestId('editor-workspace-panel').waitFor();
    await emptyLibrary(page);

    const create = page.getByTestId('btn-create-first-article');
    expect(await create.innerText()).toBe('+ Tạo Bài Viết Mới');
    expect(await create.locator('svg').count()).toBe(0);

    shown.length = 0;
    await page.getByTestId('btn-topbar-publish').click();
    await page.getByTestId('btn-topbar-repurpose').click();
    await page.getByTestId('btn-topbar-more').click();
    await page.getByTestId('menu-item-publish-cms').click();
    await expect.poll(() => shown.length).toBe(3);
    expect(messagesOf(shown)).toEqual(['Chưa chọn bài viết', 'Chưa chọn bài viết', 'Chưa chọn bài viết']);
    expect(await page.getByTestId('modal-multi-channel-publish').count()).toBe(0);
    expect(await page.getByTestId('modal-multi-channel-repurposing').count()).toBe(0);

    // Nothing was left pending: the new article opens with no dialog over it.
    await create.click();
    await page.getByTestId('editor-workspace-panel').waitFor();
    await page.waitForTimeout(300);
    expect(await page.getByTestId('modal-multi-channel-publish').count()).toBe(0);
    expect(await page.getByTestId('modal-multi-channel-repurposing').count()).toBe(0);
    // And the buttons work as before once there is an article.
    await page.getByTestId('btn-topbar-publish').click();
    await page.getByTestId('modal-multi-channel-publish').waitFor();
    await page.close();
  });

  it.each([
    ['vi', 'Chưa chọn bài viết', 'Đóng', 'Bạn có chắc chắn muốn xóa bài viết này không?', ['Hủy', 'Đồng ý']],
    ['en', 'No article selected', 'Close', 'Are you sure you want to delete this article?', ['Cancel', 'OK']],
  ])(
    'in %s, the question and the notice are the program’s own boxes, answered from the keyboard',
    async (language, notice, close, question, answers) => {
      const page = await openPage(built.browser);
      const browserBoxes: string[] = [];
      page.on('dialog', (dialog) => void (browserBoxes.push(dialog.message()), dialog.dismiss()));
      await page.setViewportSize({ width: 960, height: 640 });
      await page.goto(`${built.server.origin}/index.html`);
      await page.getByTestId('editor-workspace-panel').waitFor();
      if (language === 'en') await chooseLanguage(page, 'en');
      const focused = () => page.evaluate(() => document.activeElement?.getAttribute('data-testid'));
      await emptyLibrary(page, async (box) => {
        expect(await box.getAttribute('data-kind')).toBe('confirm');
        expect(await box.getByRole('heading').innerText()).toBe('Quillora');
        expect(await page.locator('#message-dialog-text').innerText()).toBe(question);
        expect(await box.locator('button').allInnerTexts()).toEqual(answers);
        expect(await focused()).toBe('message-dialog-ok');
        await page.keyboard.press('Tab');
        expect(await focused(), 'Tab wraps inside the box').toBe('message-dialog-cancel');
        await page.keyboard.press('Shift+Tab');
        expect(await focused()).toBe('message-dialog-ok');
        await page.screenshot({ path: screenshotPath(`message-dialog-question-${language}`) });
        await page.keyboard.press('Enter');
      });

      const publish = page.getByTestId('btn-topbar-publish');
      await publish.focus();
      await page.keyboard.press('Enter');
      await dialogBox(page).waitFor();
      expect(await dialogBox(page).getByRole('heading').innerText()).toBe('Quillora');
      expect(await page.locator('#message-dialog-text').innerText()).toBe(notice);
      expect(await dialogBox(page).locator('button').allInnerTexts()).toEqual([close]);
      expect(await page.evaluate(() => document.activeElement?.getAttribute('data-testid'))).toBe('message-dialog-ok');
      // Tab stays inside the box.
      await page.keyboard.press('Tab');
      expect(await page.evaluate(() => document.activeElement?.getAttribute('data-testid'))).toBe('message-dialog-ok');
      await page.screenshot({ path: screenshotPath(`message-dialog-alert-${language}`) });
      await page.keyboard.press('Escape');
      await expect.poll(() => dialogBox(page).count()).toBe(0);
      expect(await page.evaluate(() => document.activeElement?.getAttribute('data-testid'))).toBe('btn-topbar-publish');
      expect(browserBoxes).toEqual([]);
      await page.close();
    },
  );
  it('sets the featured image from the image dialog, chosen and answered from the keyboard', async () => {
    const page = await openPage(built.browser);
    const browserBoxes: string[] = [];
    page.on('dialog', (dialog) => void (browserBoxes.push(dialog.message()), dialog.dismiss()));
    await page.goto(`${built.server.origin}/index.html`);
    await page.getByTestId('editor-workspace-panel').waitFor();
    const panel = page.getByTestId('editor-workspace-panel');
    const imageDialog = page.getByTestId('image-dialog');
    const ask = () => page.getByRole('button', { name: 'Chèn hình ảnh', exact: true }).click();
    const focused = () => page.evaluate(() => document.activeElement?.getAttribute('data-testid'));

    await ask();
    await imageDialog.waitFor();
    expect(await focused()).toBe('input-image-address');
    await page.keyboard.type('https://khong-dung.example/a.png');
    await page.keyboard.press('Escape');
    await expect.poll(() => imageDialog.count()).toBe(0);
    expect(await panel.locator('img[src^="https://khong-dung"]').count()).toBe(0);

    await ask();
    await page.getByTestId('input-image-file').setInputFiles(fileURLToPath(new URL('../../assets/building.jpg', import.meta.url)));
    await page.getByTestId('input-image-featured').focus();
    await page.keyboard.press('Space');
    await page.getByTestId('input-image-dialog-alt').focus();
    await page.keyboard.type('Tòa nhà');
    await page.keyboard.press('Enter');
    await expect.poll(() => imageDialog.count()).toBe(0);
    // The featured image above the body and the image block in it.
    await expect.poll(() => panel.locator('img[src^="blob:"]').count()).toBe(2);
    expect(await panel.getByTestId('input-image-alt').inputValue()).toBe('Tòa nhà');
    expect(browserBoxes).toEqual([]);
    await page.close();
  });
});
