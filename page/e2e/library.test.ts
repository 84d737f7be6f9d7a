import { describe, expect, it } from 'vitest';
import { openPage, screenshotPath, shareBuiltPage } from './browser';
import { backupOf, makeArticle } from './fixtures';
import { answerDialogs } from './dialogs';

const built = shareBuiltPage();

const article = (id: string, title: string) => makeArticle({ id, title });

describe('the article library in preview mode', () => {
  it('seeds the sample, keeps an imported backup across a reload', async () => {
    const page = await openPage(built.browser);
    const dialogs: string[] = [];
    await answerDialogs(page, ({ message }) => (dialogs.push(message), true));
    await page.goto(`${built.server.origin}/index.html`);
    const summary = page.getByTestId('btn-my-articles');
    await expect.poll(() => summary.textContent()).toMatch(/1$/);
    await expect.poll(() => page.getByTestId('save-status').textContent()).toBe('Đã lưu');
    expect(await page.getByTestId('input-article-title').inputValue()).toBe(
      'Hướng Dẫn Sử Dụng Quillora - Trợ Lý Viết Bài Chuẩn On-Page SEO',
    );

    const backup = backupOf([article('art-7', 'Bài nhập')]);
    const chooser = page.waitForEvent('filechooser');
    await page.getByTestId('btn-topbar-more').click();
    await page.getByTestId('menu-item-import-backup').click();
    await (await chooser).setFiles({ name: 'backup.json', mimeType: 'application/json', buffer: Buffer.from(JSON.stringify(backup)) });
    await expect.poll(() => summary.textContent()).toMatch(/2$/);
    expect(dialogs).toEqual([
      'Tìm thấy 1 bài viết trong file sao lưu. Bạn có muốn khôi phục không?',
      'Đã khôi phục thành công 1 bài viết!',
    ]);
    await expect.poll(() => page.getByTestId('save-status').textContent()).toBe('Đã lưu');

    await page.reload();
    await expect.poll(() => summary.textContent()).toMatch(/2$/);

    await page.getByRole('button', { name: 'Lịch sử chỉnh sửa' }).click();
    const history = page.getByRole('dialog', { name: 'Lịch sử lưu bài viết' });
    await expect.poll(() => history.getByRole('listitem').count()).toBe(2);
    expect(await history.getByRole('listitem').first().textContent()).toMatch(/2 bài viết · Bản 2/);
    await page.screenshot({ path: screenshotPath('history') });
    await page.keyboard.press('Escape');
    await expect.poll(() => history.count()).toBe(0);
    await page.close();
  });
});
