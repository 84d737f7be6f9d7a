// What a new user meets first: the empty workspace, the dialogs pressed with no
// article, and the program's own question and notice boxes in both languages.
import { describe, expect, it } from 'vitest';
import type { Page } from 'playwright-core';
import { chooseLanguage, openPage, screenshotPath, shareBuiltPage } from './browser';
import { answerDialogs, messagesOf } from './dialogs';

const built = shareBuiltPage();

const dialogBox = (page: Page) => page.getByTestId('message-dialog');

async function emptyLibrary(page: Page): Promise<void> {
  await page.getByTestId('btn-my-articles').click();
  await page.getByTestId('btn-delete-article-quillora-onboarding-guide').click();
  await page.getByTestId('nav-item-workspace').click();
  await page.getByTestId('btn-create-first-article').waitFor();
}

describe('a new user', () => {
  it('sees one plus on the empty workspace, is told why the dialogs do not open, and none opens later', async () => {
    const page = await openPage(built.browser);
    // The library's delete question is still the browser's.
    page.on('dialog', (dialog) => void dialog.accept());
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
    ['vi', 'Chưa chọn bài viết', 'Đóng'],
    ['en', 'No article selected', 'Close'],
  ])('in %s, the notice is the program’s own box, answered from the keyboard', async (language, notice, close) => {
    const page = await openPage(built.browser);
    page.on('dialog', (dialog) => void dialog.accept());
    await page.setViewportSize({ width: 960, height: 640 });
    await page.goto(`${built.server.origin}/index.html`);
    await page.getByTestId('editor-workspace-panel').waitFor();
    if (language === 'en') await chooseLanguage(page, 'en');
    await emptyLibrary(page);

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
    await page.close();
  });
});
