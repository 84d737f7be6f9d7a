import { describe, expect, it } from 'vitest';
import { openPage, screenshotPath, shareBuiltPage } from './browser';
import { answerDialogs } from './dialogs';

const built = shareBuiltPage();

describe('the SEO screens', () => {
  it('shows the live score in detail and audits the library', async () => {
    const page = await openPage(built.browser);
    await answerDialogs(page);
    await page.goto(`${built.server.origin}/index.html`);
    await page.getByTestId('btn-view-seo-details').click();
    const details = page.getByTestId('modal-seo-details');
    expect(await details.getByRole('listitem').count()).toBe(9);
    await page.screenshot({ path: screenshotPath('seo-details') });
    await page.getByTestId('btn-close-seo-details-bottom').click();
    expect(await details.count()).toBe(0);

    await page.getByTestId('btn-new-project').click();
    await page.getByTestId('btn-sidebar-seo').click();
    const selector = page.getByTestId('select-audit-article');
    expect(await selector.locator('option').allTextContents()).toEqual([
      'Chưa đặt tiêu đề (#chưa có từ khóa)',
      'Hướng Dẫn Sử Dụng Quillora - Trợ Lý Viết Bài Chuẩn On-Page SEO (#viết bài chuẩn SEO)',
    ]);
    await selector.selectOption({ index: 1 });
    expect(await page.getByTestId('page-seo-audit').textContent()).toContain('Khuyến Nghị Kỹ Thuật Cụ Thể Để Đạt Điểm 100/100');
    await page.screenshot({ path: screenshotPath('seo-audit'), fullPage: true });
    await page.getByTestId('btn-jump-to-workspace').click();
    expect(await page.getByTestId('input-article-title').inputValue()).toBe(
      'Hướng Dẫn Sử Dụng Quillora - Trợ Lý Viết Bài Chuẩn On-Page SEO',
    );
    await page.close();
  });
});
