// My Articles in Chromium: live scores in the filters, search, sorts, duplicate,
// delete, backup restore twice in a row, and the Word export from a row.
import { execFileSync } from 'node:child_process';
import { fileURLToPath } from 'node:url';
import { describe, expect, it } from 'vitest';
import type { Page } from 'playwright-core';
import { chooseLanguage, openPage, shareBuiltPage } from './browser';
import { backupOf, plantArticle as article, plantMeta as meta } from './fixtures';
import { answerDialogs } from './dialogs';

const built = shareBuiltPage();
const reader = fileURLToPath(new URL('../tests/docx/readDocx.py', import.meta.url));

// 90 (high), 75 (med) and a short draft (low); the last has hyphenated words.
const articles = [
  article('art-high', { title: 'Cách chăm sóc cây cảnh trong nhà cho người mới', updatedAt: 3 }),
  article('art-med', { title: 'Mẹo chăm sóc cây văn phòng luôn xanh tốt quanh năm', metaDescription: '', updatedAt: 2 }),
  article('art-low', {
    title: 'Nháp?/ sen đá',
    focusKeyword: 'sen đá',
    metaDescription: 'Ghi chú về SEN ĐÁ',
    content: `# Sen đá\n${Array(300).fill('a-b-c').join(' ')}`,
    updatedAt: 1,
  }),
];
const backup = Buffer.from(JSON.stringify(backupOf(articles)));

async function openLibrary(language: 'vi' | 'en', width = 1280, height = 800) {
  const page = await openPage(built.browser);
  await page.setViewportSize({ width, height });
  const dialogs: string[] = [];
  await answerDialogs(page, ({ message }) => (dialogs.push(message), true));
  await page.goto(`${built.server.origin}/index.html`);
  if (language === 'en') await chooseLanguage(page, 'en');
  await page.getByTestId('btn-my-articles').click();
  await page.getByTestId('page-my-articles').waitFor();
  return { page, dialogs };
}

async function restore(page: Page) {
  const chooser = page.waitForEvent('filechooser');
  await page.getByTestId('btn-articles-import-json').click();
  await (await chooser).setFiles({ name: 'backup.json', mimeType: 'application/json', buffer: backup });
}

const rowIds = (page: Page) =>
  page.locator('tbody tr').evaluateAll((rows) => rows.map((row) => row.getAttribute('data-testid')!.replace('article-row-', '')));

describe('My Articles in Chromium', () => {
  it('restores the same backup twice, filters by the live score, searches, sorts, duplicates and deletes', async () => {
    const { page, dialogs } = await openLibrary('vi');
    for (let round = 1; round <= 2; round += 1) {
      await restore(page);
      await expect.poll(() => dialogs.length).toBe(2 * round);
    }
    expect(dialogs).toEqual([
      'Tìm thấy 3 bài viết trong file sao lưu. Bạn có muốn khôi phục không?',
      'Đã khôi phục thành công 3 bài viết!',
      'Tìm thấy 3 bài viết trong file sao lưu. Bạn có muốn khôi phục không?',
      'Đã khôi phục thành công 3 bài viết!',
    ]);
    await expect.poll(() => page.getByTestId('figure-total-articles').textContent()).toBe('4');

    await page.getByTestId('filter-med').click();
    expect(await rowIds(page)).toEqual(['art-med']);
    // Edited in the workspace, the article moves from "med" to "high".
    await page.getByTestId('btn-edit-article-art-med').click();
    await page.getByTestId('input-article-subtitle').fill(meta);
    await page.getByTestId('btn-my-articles').click();
    await page.getByTestId('filter-med').click();
    await expect.poll(() => page.getByTestId('articles-empty').count()).toBe(1);
    await page.getByTestId('filter-high').click();
    expect(await rowIds(page)).toEqual(['art-med', 'art-high']);
    expect(await page.getByTestId('article-row-art-med').getAttribute('aria-current')).toBe('true');
    await page.getByTestId('filter-all').click();

    await page.getByTestId('input-articles-search').fill('SEN ĐÁ');
    expect(await rowIds(page)).toEqual(['art-low']);
    await page.getByTestId('input-articles-search').fill('ghi chú về');
    expect(await rowIds(page)).toEqual(['art-low']);
    await page.getByTestId('input-articles-search').fill('');

    const sorted: Record<string, string[]> = {};
    for (const key of ['score', 'words', 'title', 'updated']) {
      await page.getByTestId('select-articles-sort').selectOption(key);
      sorted[key] = (await rowIds(page)).filter((id) => id.startsWith('art-') && articles.some((entry) => entry.id === id));
    }
    // Ties (both now score 90 over the same body) keep the library's order.
    expect(sorted).toEqual({
      score: ['art-high', 'art-med', 'art-low'],
      // 300 hyphenated words count 900 in the list.
      words: ['art-low', 'art-high', 'art-med'],
      title: ['art-high', 'art-med', 'art-low'],
      updated: ['art-med', 'art-high', 'art-low'],
    });

    await page.getByTestId('btn-duplicate-article-art-low').click();
    await expect.poll(() => dialogs.at(-1)).toBe('Đã nhân bản bài viết thành công!');
    await expect.poll(() => page.getByTestId('figure-total-articles').textContent()).toBe('5');
    expect(await page.locator('tbody tr').first().textContent()).toContain('Nháp?/ sen đá (Bản sao)');

    await page.getByTestId('btn-delete-article-art-low').click();
    await expect.poll(() => page.getByTestId('article-row-art-low').count()).toBe(0);
    expect(dialogs.at(-1)).toBe('Bạn có chắc chắn muốn xóa bài viết này không?');
    expect(await page.getByTestId('figure-total-articles').textContent()).toBe('4');
    // The checkpoint before the delete is in the history.
    await page.getByTestId('nav-item-workspace').click();
    await page.getByRole('button', { name: 'Lịch sử chỉnh sửa' }).click();
    const history = page.getByRole('dialog', { name: 'Lịch sử lưu bài viết' });
    await expect
      .poll(() => history.getByRole('listitem').allTextContents())
      .toEqual(expect.arrayContaining([expect.stringMatching(/^.*5 bài viết/)]));
    await page.close();
  });

  it('exports a row and the active article to Word, with the toast naming the file', async () => {
    const { page } = await openLibrary('vi');
    await restore(page);
    await page.getByTestId('article-row-art-low').waitFor();
    const download = page.waitForEvent('download');
    await page.getByTestId('btn-export-word-art-low').click();
    const saved = await download;
    expect(saved.suggestedFilename()).toBe('Nháp___sen_đá.docx');
    expect(await page.getByTestId('toast-export-word-success').textContent()).toBe(
      'Đã xuất file Word "Nháp___sen_đá.docx" thành công! Vui lòng kiểm tra thư mục Downloads trên máy tính của bạn.',
    );
    const path = await saved.path();
    const read = JSON.parse(execFileSync('/usr/bin/python3', [reader, path], { encoding: 'utf8' }))[path];
    expect(
      read.paragraphs.map((paragraph: { runs: Array<{ text: string }> }) => paragraph.runs.map((run) => run.text).join('')).slice(0, 5),
    ).toEqual([
      'Nháp?/ sen đá',
      'THÔNG TIN ON-PAGE SEO',
      '• Từ khóa chính (Focus Keyword): sen đá',
      '• Thẻ Meta Description: Ghi chú về SEN ĐÁ',
      'Sen đá',
    ]);

    await page.getByTestId('btn-edit-article-art-high').click();
    await page.getByTestId('btn-topbar-more').click();
    const fromMenu = page.waitForEvent('download');
    await page.getByTestId('menu-item-export-docx').click();
    expect((await fromMenu).suggestedFilename()).toBe('Cách_chăm_sóc_cây_cảnh_trong_nhà_cho_người_mới.docx');
    await expect.poll(() => page.getByTestId('menu-item-export-docx').count()).toBe(0);
    await page.close();
  });

  // A body of only spaces is no body: both variants alert and save nothing, and
  // the menu stays open behind its alert as it does for an empty body.
  it.each([
    ['empty', ''],
    ['only spaces', '   \n  '],
  ])('refuses to export a body that is %s, from the row and from the menu', async (_, content) => {
    const { page, dialogs } = await openLibrary('vi');
    const blank = article('art-blank', { title: 'Bài trống', content, updatedAt: 9 });
    const chooser = page.waitForEvent('filechooser');
    await page.getByTestId('btn-articles-import-json').click();
    await (
      await chooser
    ).setFiles({
      name: 'blank.json',
      mimeType: 'application/json',
      buffer: Buffer.from(JSON.stringify(backupOf([blank]))),
    });
    await page.getByTestId('article-row-art-blank').waitFor();
    let downloads = 0;
    page.on('download', () => (downloads += 1));
    const before = dialogs.length;
    await page.getByTestId('btn-export-word-art-blank').click();
    await expect.poll(() => dialogs.length).toBe(before + 1);
    expect(dialogs.at(-1)).toBe(
      'Bài viết "Bài trống" hiện chưa có nội dung văn bản.\n\nBạn hãy bấm vào biểu tượng cây bút để mở bài viết và cho AI viết bài trước nhé.',
    );
    expect(await page.getByTestId('toast-export-word-success').count()).toBe(0);

    await page.getByTestId('btn-edit-article-art-blank').click();
    await page.getByTestId('btn-topbar-more').click();
    await page.getByTestId('menu-item-export-docx').click();
    await expect.poll(() => dialogs.length).toBe(before + 2);
    expect(dialogs.at(-1)).toBe(
      'Bài viết chưa có nội dung để xuất file Word.\n\nBạn hãy cho AI viết bài hoặc soạn thảo nội dung trước nhé.',
    );
    await page.waitForTimeout(200);
    expect(await page.getByTestId('menu-item-export-docx').count()).toBe(1);
    expect(downloads).toBe(0);
    await page.close();
  });

  // A long library draws only the rows in and near the view; whatever the
  // scrolling or the search, the rows in view are drawn and the scroll height
  // stays that of every row.
  it('keeps a long library drawn where it is scrolled, through searches and the empty state', async () => {
    const { page } = await openLibrary('vi');
    const many = Array.from({ length: 300 }, (_, index) =>
      article(`art-long-${index}`, { title: `Bài số ${index}`, content: `Dòng ${index}.`, updatedAt: 100 + index }),
    );
    const chooser = page.waitForEvent('filechooser');
    await page.getByTestId('btn-articles-import-json').click();
    await (
      await chooser
    ).setFiles({
      name: 'long.json',
      mimeType: 'application/json',
      buffer: Buffer.from(JSON.stringify(backupOf(many))),
    });
    await expect.poll(() => page.getByTestId('figure-total-articles').textContent()).toBe('301');
    const view = () =>
      page.evaluate(() => {
        const box = document.querySelector('tbody')!.closest('section')!;
        const rows = [...box.querySelectorAll<HTMLElement>('tbody tr[data-row]')];
        const edge = box.getBoundingClientRect();
        // The rows under the top, the middle and the bottom of the scrolling box.
        const under = [0.05, 0.5, 0.95].map(
          (at) =>
            document
              .elementFromPoint(edge.left + 60, edge.top + at * edge.height)
              ?.closest('tr')
              ?.getAttribute('data-testid') ?? null,
        );
        return {
          drawn: rows.length,
          under,
          rowHeight: rows[1]!.getBoundingClientRect().height,
          scrollHeight: box.scrollHeight,
          thead: box.querySelector('thead')!.getBoundingClientRect().height,
        };
      });
    const scrollTo = (top: number) => page.evaluate((to) => (document.querySelector('tbody')!.closest('section')!.scrollTop = to), top);
    const rowOf = (id: string | null) => (id?.startsWith('article-row-') ? id.replace('article-row-', '') : id);

    const top = await view();
    expect(top.drawn).toBeLessThan(60);
    expect(top.under.map(rowOf)).toEqual([null, expect.stringMatching(/^art-long-29\d$/), expect.stringMatching(/^art-long-2\d\d$/)]);
    // Every row's height is in the scroll height, within a pixel a row.
    expect(Math.abs(top.scrollHeight - top.thead - 301 * top.rowHeight)).toBeLessThan(301);

    await scrollTo(150 * top.rowHeight);
    await expect.poll(async () => (await view()).under.every((id) => rowOf(id)?.startsWith('art-long-'))).toBe(true);
    await scrollTo(1e6);
    await expect.poll(async () => (await view()).under.at(-1)).toBe('article-row-art-long-0');

    // Scrolled to the end, a search keeps 111 rows: the box scrolls up and the
    // rows now in view are drawn as the keystroke is handled, not a frame later.
    const underAfterTyping = await page.getByTestId('input-articles-search').evaluate((field: HTMLInputElement) => {
      Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value')!.set!.call(field, 'số 1');
      field.dispatchEvent(new Event('input', { bubbles: true }));
      const edge = document.querySelector('tbody')!.closest('section')!.getBoundingClientRect();
      return [0.05, 0.5, 0.95].map(
        (at) =>
          document
            .elementFromPoint(edge.left + 60, edge.top + at * edge.height)
            ?.closest('tr')
            ?.getAttribute('data-testid') ?? null,
      );
    });
    expect(underAfterTyping.map(rowOf)).toEqual([
      expect.stringMatching(/^art-long-1/),
      expect.stringMatching(/^art-long-1/),
      'art-long-1',
    ]);
    // Through the empty state and back to all rows, and at the top again.
    await page.getByTestId('input-articles-search').fill('không có bài nào như vậy');
    await page.getByTestId('articles-empty').waitFor();
    await page.getByTestId('input-articles-search').fill('');
    await expect.poll(async () => (await view()).under.every((id) => rowOf(id)?.startsWith('art-long-'))).toBe(true);
    await scrollTo(0);
    await expect.poll(async () => (await view()).under[1]).toMatch(/^article-row-art-long-29\d$/);
    await page.close();
  });

  it.each<['vi' | 'en', number, number]>([
    ['vi', 1280, 800],
    ['vi', 960, 640],
    ['en', 1280, 800],
    ['en', 960, 640],
  ])('looks right in %s at %d×%d: full, filtered, empty and the toast', async (language, width, height) => {
    const { page } = await openLibrary(language, width, height);
    await restore(page);
    await page.getByTestId('article-row-art-low').waitFor();
    const name = `${language}-${width}x${height}`;
    // No value runs out of its cell over the next one, and every row action can
    // be reached where it is drawn (a narrow table scrolls under them).
    const layout = await page
      .locator('tbody tr[data-testid^="article-row-"]')
      .first()
      .evaluate((row) => ({
        overflowing: [...row.querySelectorAll('td')]
          .slice(2)
          .filter((cell) => cell.scrollWidth > cell.clientWidth)
          .map((cell) => cell.textContent),
        unreachable: [...row.querySelectorAll('button[data-testid^="btn-"]')]
          .filter((button) => {
            const box = button.getBoundingClientRect();
            return !button.contains(document.elementFromPoint(box.left + box.width / 2, box.top + box.height / 2));
          })
          .map((button) => button.getAttribute('data-testid')),
      }));
    expect(layout).toEqual({ overflowing: [], unreachable: [] });
    await page.screenshot({ path: `/tmp/shots/library-full-${name}.png` });
    await page.getByTestId('filter-high').click();
    await page.screenshot({ path: `/tmp/shots/library-filtered-${name}.png` });
    await page.getByTestId('input-articles-search').fill('không có bài nào như vậy');
    await page.getByTestId('articles-empty').waitFor();
    await page.screenshot({ path: `/tmp/shots/library-empty-${name}.png` });
    await page.getByTestId('btn-articles-reset-filters').click();
    await page.getByTestId('btn-export-word-art-high').click();
    await page.getByTestId('toast-export-word-success').waitFor();
    await page.screenshot({ path: `/tmp/shots/library-toast-${name}.png` });
    await page.close();
  });
});
