// @vitest-environment jsdom
import { act } from 'react';
import { afterEach, beforeAll, describe, expect, it, vi } from 'vitest';
import * as engine from '../../src/engine';
import { LanguageProvider } from '../../src/i18n/language';
import { ArticlesPage } from '../../src/pages/library/ArticlesPage';
import type { Article, Language } from '../../src/model/types';
import { filler, plantArticle as article, plantBody as body, plantKeyword as keyword, plantMeta as meta } from '../fixtures';
import { answerBox, chooseFile, click, render, settle, type } from './render';

// Counted, so the test can show that typing in the search box scores nothing.
vi.mock('../../src/engine', async (original) => {
  const real = await original<typeof import('../../src/engine')>();
  return { ...real, scoreArticle: vi.fn(real.scoreArticle) };
});

beforeAll(() => engine.loadEngine());
afterEach(() => {
  vi.restoreAllMocks();
  vi.useRealTimers();
});

function renderPage(articles: Article[], overrides: Partial<Parameters<typeof ArticlesPage>[0]> = {}) {
  const callbacks = {
    onSelect: vi.fn(),
    onNew: vi.fn(),
    onDelete: vi.fn(),
    onDuplicate: vi.fn(),
    onExportBackup: vi.fn(),
    onImportBackup: vi.fn(),
    onOpenWorkspace: vi.fn(),
  };
  const element = (list: Article[], activeId: string | null = null, language: Language = 'vi') => (
    <LanguageProvider language={language}>
      <ArticlesPage articles={list} activeId={activeId} {...callbacks} {...overrides} />
    </LanguageProvider>
  );
  const page = render(element(articles));
  const rowIds = () =>
    [...page.container.querySelectorAll('tbody tr')].map((row) => row.getAttribute('data-testid')!.replace('article-row-', ''));
  return {
    page,
    callbacks,
    rowIds,
    rerender: (list: Article[], activeId?: string | null, language?: Language) => page.rerender(element(list, activeId, language)),
  };
}

const filterTo = (page: ReturnType<typeof render>, filter: string) => click(page.get(`filter-${filter}`));
const sortBy = (page: ReturnType<typeof render>, key: string) => {
  const select = page.get('select-articles-sort') as HTMLSelectElement;
  act(() => {
    select.value = key;
    select.dispatchEvent(new Event('change', { bubbles: true }));
  });
};

describe('My Articles', () => {
  it('shows 0, "0/100" and 0 and the empty message for an empty library', () => {
    const { page } = renderPage([]);
    expect(
      [page.get('figure-total-articles'), page.get('figure-avg-score'), page.get('figure-total-words')].map(
        (figure) => figure.textContent,
      ),
    ).toEqual(['0', '0/100', '0']);
    expect(page.get('articles-empty').textContent).toContain('Không tìm thấy bài viết nào phù hợp.');
    expect(page.get('btn-articles-reset-filters').textContent).toBe('Đặt lại bộ lọc');
  });

  it('fills the row columns and the figures from the live score and the list word count', () => {
    const { page } = renderPage(
      [
        article('art-1', { updatedAt: Date.UTC(2024, 2, 5, 12) }),
        article('art-2', { title: '', metaDescription: '', focusKeyword: '', content: '' }),
      ],
      { activeId: 'art-2' },
    );
    const first = page.get('article-row-art-1');
    expect([...first.querySelectorAll('td')].slice(0, 5).map((cell) => cell.textContent)).toEqual([
      `Cách chăm sóc cây cảnh trong nhà cho người mới${meta}`,
      `#${keyword}`,
      '90/100',
      `${engine.countListWords(body)} từ`,
      new Intl.DateTimeFormat('vi-VN', { month: 'short', day: 'numeric', year: 'numeric' }).format(new Date(Date.UTC(2024, 2, 5, 12))),
    ]);
    const blank = page.get('article-row-art-2');
    expect([...blank.querySelectorAll('td')].slice(0, 4).map((cell) => cell.textContent)).toEqual([
      'Chưa đặt tiêu đề bài viếtChưa có thẻ meta description.',
      '#chưa có từ khóa',
      '28/100',
      '0 từ',
    ]);
    expect(blank.getAttribute('aria-current')).toBe('true');
    expect(blank.className).toContain('bg-indigo-50');
    expect(first.getAttribute('aria-current')).toBeNull();
    expect(page.get('figure-avg-score').textContent).toBe('59/100');
    expect(page.get('btn-export-word-art-1').title).toBe('Thao Tác Word (.docx)');
  });

  it('moves an edited article between the "med" and "high" filters', async () => {
    const { page, rowIds, rerender } = renderPage([
      article('art-med', { metaDescription: '' }),
      article('art-low', { title: 'x', metaDescription: '', content: 'ngắn' }),
    ]);
    await filterTo(page, 'med');
    expect(page.get('filter-med').getAttribute('aria-pressed')).toBe('true');
    expect(rowIds()).toEqual(['art-med']);
    // Edited in the workspace: the meta description lifts it to 90.
    rerender([article('art-med', { metaDescription: meta }), article('art-low', { title: 'x', metaDescription: '', content: 'ngắn' })]);
    expect(rowIds()).toEqual([]);
    await filterTo(page, 'high');
    expect(rowIds()).toEqual(['art-med']);
    await filterTo(page, 'low');
    expect(rowIds()).toEqual(['art-low']);
    await filterTo(page, 'all');
    expect(rowIds()).toHaveLength(2);
  });

  it('searches title, keyword and meta description without regard to case, and resets the filters but not the sort', async () => {
    const { page, rowIds } = renderPage([
      article('art-title', { title: 'mẹo trồng lan', focusKeyword: 'lan', metaDescription: '' }),
      article('art-meta', { title: 'Khác', focusKeyword: 'khác', metaDescription: 'Bài có NHẮC tới Phong Lan ở đây' }),
      article('art-none', { title: 'Cá cảnh', focusKeyword: 'cá', metaDescription: 'Nuôi cá' }),
    ]);
    sortBy(page, 'title');
    type(page.get('input-articles-search'), 'MẸO TRỒNG');
    expect(rowIds()).toEqual(['art-title']);
    type(page.get('input-articles-search'), 'phong lan');
    expect(rowIds()).toEqual(['art-meta']);
    type(page.get('input-articles-search'), 'LAN');
    expect(rowIds()).toEqual(['art-meta', 'art-title']);
    await filterTo(page, 'high');
    type(page.get('input-articles-search'), 'không có ở đâu');
    expect(page.get('articles-empty')).toBeTruthy();
    await click(page.get('btn-articles-reset-filters'));
    expect((page.get('input-articles-search') as HTMLInputElement).value).toBe('');
    expect(page.get('filter-all').getAttribute('aria-pressed')).toBe('true');
    expect((page.get('select-articles-sort') as HTMLSelectElement).value).toBe('title');
    expect(rowIds()).toEqual(['art-none', 'art-meta', 'art-title']);
  });

  it('scores only the article that changed, and nothing on a search keystroke or on a second visit', () => {
    const scoring = vi.mocked(engine.scoreArticle);
    const articles = [article('art-1'), article('art-2'), article('art-3', { metaDescription: '' })];
    const { page, rerender } = renderPage(articles);
    const afterRender = scoring.mock.calls.length;
    for (const text of ['c', 'ch', 'chă', '']) type(page.get('input-articles-search'), text);
    expect(scoring.mock.calls.length).toBe(afterRender);
    // An edit replaces one article object; the others are the same objects.
    const edited = { ...articles[2]!, metaDescription: meta, content: `${body} ${filler(40)}` };
    rerender([articles[0]!, articles[1]!, edited]);
    expect(scoring.mock.calls.map(([input]) => input.metaDescription).slice(afterRender)).toEqual([meta]);
    expect(page.get('figure-total-words').textContent).toBe(
      new Intl.NumberFormat().format(3 * engine.countListWords(body) + engine.countListWords(filler(40))),
    );
    // The page drawn again, as when My Articles is opened anew, scores nothing again.
    const before = scoring.mock.calls.length;
    renderPage([articles[0]!, articles[1]!, edited]);
    expect(scoring.mock.calls.length).toBe(before);
  });

  it.each<[string, string[]]>([
    ['updated', ['art-new', 'art-mid', 'art-old']],
    ['score', ['art-old', 'art-mid', 'art-new']],
    ['words', ['art-new', 'art-old', 'art-mid']],
    ['title', ['art-old', 'art-mid', 'art-new']],
  ])('sorts by %s', (key, order) => {
    // art-new: few words by the scorer, many by the list count (each hyphen splits a word).
    const hyphenated = Array.from({ length: 150 }, (_, index) => `a${index}-b-c-d`).join(' ');
    const { page, rowIds } = renderPage([
      article('art-mid', { title: 'Bình', updatedAt: 20, metaDescription: '' }),
      article('art-new', { title: 'Ổi', updatedAt: 30, content: hyphenated }),
      article('art-old', { title: 'An', updatedAt: 10, content: `${body} ${filler(40)}` }),
    ]);
    expect(engine.countWords(hyphenated)).toBeLessThan(engine.countWords(engine.stripMarkdown(body)));
    sortBy(page, key);
    expect(rowIds()).toEqual(order);
  });

  it('acts on the article a row shows after a search has put another one in its place', async () => {
    // One title for all three, so that only the rest of the row tells them apart.
    const articles = ['mai', 'cúc', 'hồ điệp'].map((focusKeyword, index) =>
      article(`art-${'abc'[index]}`, { title: 'Lan', focusKeyword, updatedAt: 3 - index }),
    );
    const { page, callbacks, rowIds } = renderPage(articles, { activeId: 'art-c' });
    for (const [query, expected] of [
      ['cúc', ['art-b']],
      ['hồ', ['art-c']],
      ['', ['art-a', 'art-b', 'art-c']],
    ] as const) {
      type(page.get('input-articles-search'), query);
      expect(rowIds()).toEqual(expected);
      for (const row of page.container.querySelectorAll('tbody tr')) {
        const id = row.getAttribute('data-testid')!.replace('article-row-', '');
        const shown = articles.find((candidate) => candidate.id === id)!;
        expect(row.querySelectorAll('td')[1]!.textContent).toBe(`#${shown.focusKeyword}`);
        expect(row.getAttribute('aria-current')).toBe(id === 'art-c' ? 'true' : null);
        for (const action of ['edit-article', 'export-word', 'duplicate-article', 'delete-article'])
          expect(row.querySelector(`[data-testid="btn-${action}-${id}"]`)).not.toBeNull();
        await click(row.querySelector(`[data-testid="btn-duplicate-article-${id}"]`) as HTMLElement);
        expect(callbacks.onDuplicate).toHaveBeenLastCalledWith(shown);
        await click(row.querySelector('td button') as HTMLElement);
        expect(callbacks.onSelect).toHaveBeenLastCalledWith(id);
      }
    }
  });

  it('opens, duplicates and deletes only after the confirmation', async () => {
    const source = article('art-1');
    const { page, callbacks } = renderPage([source]);
    await click(page.get('btn-edit-article-art-1'));
    expect(callbacks.onSelect).toHaveBeenCalledWith('art-1');
    expect(callbacks.onOpenWorkspace).toHaveBeenCalledTimes(1);
    await click(page.get('article-row-art-1').querySelector('td button') as HTMLElement);
    expect(callbacks.onOpenWorkspace).toHaveBeenCalledTimes(2);
    await click(page.get('btn-duplicate-article-art-1'));
    expect(callbacks.onDuplicate).toHaveBeenCalledWith(source);

    await click(page.get('btn-delete-article-art-1'));
    expect(callbacks.onDelete, 'nothing is deleted before the answer').not.toHaveBeenCalled();
    expect(await answerBox(false)).toBe('Bạn có chắc chắn muốn xóa bài viết này không?');
    expect(callbacks.onDelete).not.toHaveBeenCalled();
    await click(page.get('btn-delete-article-art-1'));
    expect(await answerBox(true)).toBe('Bạn có chắc chắn muốn xóa bài viết này không?');
    expect(callbacks.onDelete).toHaveBeenCalledWith('art-1');
    await click(page.get('btn-articles-new'));
    expect(callbacks.onNew).toHaveBeenCalled();
    await click(page.get('btn-articles-export-json'));
    expect(callbacks.onExportBackup).toHaveBeenCalled();
  });

  it('hands a chosen backup to the import twice in a row', async () => {
    const { page, callbacks } = renderPage([]);
    const input = page.get('input-articles-import-file') as HTMLInputElement;
    expect(input.accept).toBe('.json');
    const file = new File(['{"app":"quillora"}'], 'backup.json', { type: 'application/json' });
    for (let round = 0; round < 2; round += 1) {
      await chooseFile(input, file);
      await settle();
      expect(input.value).toBe('');
    }
    expect(callbacks.onImportBackup.mock.calls).toEqual([['{"app":"quillora"}'], ['{"app":"quillora"}']]);
  });

  it('exports a row to Word, names the file in a toast for 5 seconds, and refuses an empty body', async () => {
    vi.useFakeTimers({ toFake: ['setTimeout', 'clearTimeout'] });
    const created = vi.fn(() => 'blob:word');
    Object.assign(URL, { createObjectURL: created, revokeObjectURL: vi.fn() });
    const clicked = vi.spyOn(HTMLAnchorElement.prototype, 'click').mockImplementation(() => undefined);
    const { page, rerender } = renderPage([article('art-1', { title: 'Mẹo hay?' }), article('art-2', { title: 'Nháp', content: ' ' })]);

    await click(page.get('btn-export-word-art-2'));
    expect(await answerBox()).toBe(
      'Bài viết "Nháp" hiện chưa có nội dung văn bản.\n\nBạn hãy bấm vào biểu tượng cây bút để mở bài viết và cho AI viết bài trước nhé.',
    );

    await click(page.get('btn-export-word-art-1'));
    // The document is packed asynchronously; only timeouts are faked, so other ticks
    // run. A loaded machine takes many of them to load the writer and pack it.
    const deadline = performance.now() + 15_000;
    while (performance.now() < deadline && page.query('toast-export-word-success') === null) {
      await act(() => new Promise<void>((resolve) => setImmediate(resolve)));
    }
    expect((clicked.mock.contexts[0] as HTMLAnchorElement).download).toBe('Mẹo_hay_.docx');
    expect(page.get('toast-export-word-success').textContent).toBe(
      'Đã xuất file Word "Mẹo_hay_.docx" thành công! Vui lòng kiểm tra thư mục Downloads trên máy tính của bạn.',
    );
    expect((page.get('btn-export-word-art-1') as HTMLButtonElement).disabled).toBe(false);
    rerender([article('art-1', { title: 'Mẹo hay?' })], null, 'en');
    expect(page.get('toast-export-word-success').textContent).toBe(
      'Exported the Word file "Mẹo_hay_.docx"! Please check the Downloads folder on your computer.',
    );
    act(() => vi.advanceTimersByTime(4999));
    expect(page.query('toast-export-word-success')).not.toBeNull();
    act(() => vi.advanceTimersByTime(1));
    expect(page.query('toast-export-word-success')).toBeNull();

    // The same file exported again 3 seconds after the first shows its toast 5 seconds from then.
    const exportAgain = async () => {
      const before = clicked.mock.calls.length;
      await click(page.get('btn-export-word-art-1'));
      const deadline = performance.now() + 15_000;
      while (performance.now() < deadline && clicked.mock.calls.length === before) {
        await act(() => new Promise<void>((resolve) => setImmediate(resolve)));
      }
    };
    await exportAgain();
    act(() => vi.advanceTimersByTime(3000));
    await exportAgain();
    act(() => vi.advanceTimersByTime(4999));
    expect(page.query('toast-export-word-success')).not.toBeNull();
    act(() => vi.advanceTimersByTime(1));
    expect(page.query('toast-export-word-success')).toBeNull();
  });

  it('reads its labels and dates in English', () => {
    const { page } = renderPage([]);
    const english = renderPage([article('art-1', { updatedAt: Date.UTC(2024, 2, 5, 12) })]);
    english.rerender([article('art-1', { updatedAt: Date.UTC(2024, 2, 5, 12) })], null, 'en');
    expect(english.page.get('article-row-art-1').querySelectorAll('td')[4]!.textContent).toBe('Mar 5, 2024');
    expect(english.page.get('select-articles-sort').textContent).toBe('Recently updatedHighest SEO scoreMost wordsAlphabetical');
    expect(page.get('select-articles-sort').textContent).toBe('Mới cập nhậtĐiểm SEO cao nhấtNhiều từ nhấtTheo bảng chữ cái');
  });
});
