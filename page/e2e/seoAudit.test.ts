import { describe, expect, it } from 'vitest';
import type { Page } from 'playwright-core';
import { chooseLanguage, openPage, screenshotPath, shareBuiltPage } from './browser';
import { answerDialogs } from './dialogs';
import { importBackup, makeArticle } from './fixtures';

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

  // An article that mentions two others of the library: one published, one not.
  const library = [
    makeArticle({
      id: 'art-me',
      title: 'Cách pha cà phê phin',
      focusKeyword: 'cà phê phin',
      content:
        '# Cách pha cà phê phin\n\nPha cà phê phin với sữa đặc cho buổi sáng, theo cách rang xay tại nhà.\n\n![](https://anh.example/ly.png)',
    }),
    makeArticle({ id: 'art-sua', title: 'Chọn sữa đặc ngon', focusKeyword: 'sữa đặc', publishedUrl: 'https://quan.example/sua-dac/' }),
    makeArticle({ id: 'art-rang', title: 'Rang xay tại nhà', focusKeyword: 'rang xay' }),
  ];

  async function openWithLibrary(): Promise<Page> {
    const page = await openPage(built.browser);
    await page.setViewportSize({ width: 1440, height: 900 });
    await answerDialogs(page);
    await page.goto(`${built.server.origin}/index.html`);
    await importBackup(page, library);
    await page.getByTestId('btn-edit-article-art-me').click();
    return page;
  }

  it('shows the links and images advice and inserts a suggested internal link', async () => {
    const page = await openWithLibrary();
    const panel = page.getByTestId('seo-auditor-panel');
    await panel.getByTestId('btn-toggle-seo-links').click();
    const status = (id: string) => panel.getByTestId(`seo-advice-${id}`).getAttribute('data-status');
    expect(await status('INTERNAL_LINK')).toBe('failed');
    expect(await status('IMAGE_ALT')).toBe('failed');
    expect(await panel.getByTestId('seo-advice-IMAGE_ALT').textContent()).toContain('1/1 hình ảnh chưa có văn bản thay thế.');
    await panel.getByTestId('link-suggestion-art-sua').waitFor();
    expect(await panel.getByTestId('link-needs-publish-art-rang').textContent()).toBe(
      'Bài này cần được xuất bản trước khi chèn liên kết tới nó.',
    );
    await page.screenshot({ path: screenshotPath('seo-links-panel-vi') });

    await panel.getByTestId('btn-insert-link-art-sua').click();
    // The body now links there: the article is no longer suggested, the link counts, the editor shows it.
    await expect.poll(() => panel.getByTestId('link-suggestion-art-sua').count()).toBe(0);
    expect(await status('EXTERNAL_LINK')).toBe('passed');
    await expect
      .poll(() => page.getByTestId('editor-content').locator('a[href="https://quan.example/sua-dac/"]').textContent())
      .toBe('sữa đặc');

    await page.getByTestId('btn-sidebar-seo').click();
    const audit = page.getByTestId('audit-link-advice');
    expect(await audit.getByTestId('audit-advice-EXTERNAL_LINK').getAttribute('data-status')).toBe('passed');
    expect(await audit.getByTestId('audit-advice-IMAGE_ALT_KEYWORD').textContent()).toContain(
      'Chưa hình ảnh nào có từ khóa chính trong văn bản thay thế.',
    );
    await audit.scrollIntoViewIfNeeded();
    await page.screenshot({ path: screenshotPath('seo-links-audit-vi') });

    await chooseLanguage(page, 'en');
    await page.getByTestId('btn-sidebar-seo').click();
    expect(await audit.textContent()).toContain('Links & images');
    await audit.scrollIntoViewIfNeeded();
    await page.screenshot({ path: screenshotPath('seo-links-audit-en') });
    await page.getByTestId('btn-jump-to-workspace').click();
    await panel.getByTestId('btn-toggle-seo-links').click();
    expect(await panel.getByTestId('link-needs-publish-art-rang').textContent()).toBe('Publish that article first to link to it.');
    await page.screenshot({ path: screenshotPath('seo-links-panel-en') });
    await page.close();
  });
});
