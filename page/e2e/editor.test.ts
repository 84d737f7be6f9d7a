// The editor canvas in Chromium: opening and clicking write nothing, undo stays
// within the article it was done in, and every text it shows is legible and kept.
import { describe, expect, it } from 'vitest';
import type { Page } from 'playwright-core';
import { chooseLanguage, openPage, screenshotPath, shareBuiltPage } from './browser';
import { importBackup, makeArticle, storedSnapshot } from './fixtures';
import type { Article } from '../src/model/types';
import { answerDialogs } from './dialogs';

const built = shareBuiltPage();

// Bodies the converter would write in another form than they are stored in.
const bodies = {
  address: 'Đọc thêm về cây cảnh tại https://example.com',
  starItems: 'Cần chuẩn bị:\n\n* chậu\n* đất',
  singleLineFeeds: 'Dòng thứ nhất\nDòng thứ hai\nDòng thứ ba',
  heading: 'Mở đầu.\n\n## Kết luận',
  addressInItem: 'Cần có:\n\n* chậu\n* đất, xem https://example.com',
};
const typed = makeArticle({ id: 'art-typed', title: 'Bài gõ', content: 'Một đoạn.', updatedAt: 10 });
// Every kind of text the body keeps, and an empty body with an outline (the placeholders and the banner).
const everyKind = makeArticle({
  id: 'art-every-kind',
  title: 'Mọi kiểu chữ',
  metaDescription: 'Lời dẫn của bài.',
  content: [
    '# Tiêu đề một',
    'Đoạn có **chữ đậm** và *chữ nghiêng*.',
    '## Tiêu đề hai',
    '- mục một\n- mục hai',
    '### Tiêu đề ba',
    '1. bước một\n2. bước hai',
    '> Một câu trích dẫn.',
  ].join('\n\n'),
  updatedAt: 11,
});
const empty = makeArticle({
  id: 'art-empty',
  outline: { searchIntent: '', titles: [], metaDescription: '', outline: [{ heading: 'Ánh sáng', level: 2, keyPoints: [] }], faq: [] },
  updatedAt: 12,
});
// One word a paragraph, for each way of marking a word.
const marked = makeArticle({
  id: 'art-marked',
  title: 'Chữ đánh dấu',
  content: Array.from({ length: 9 }, (_, index) => `chữ${index}`).join('\n\n'),
  updatedAt: 13,
});
// The bodies of the link, paste and table walks.
const linked = makeArticle({ id: 'art-linked', title: 'Liên kết', content: 'Đọc bài hướng dẫn chăm cây.', updatedAt: 14 });
const pasted = makeArticle({ id: 'art-pasted', title: 'Trang dán vào', content: '', updatedAt: 15 });
const tabled = makeArticle({ id: 'art-tabled', title: 'Bảng giá', content: 'Bảng giá:', updatedAt: 16 });
const articles = [
  typed,
  marked,
  everyKind,
  empty,
  linked,
  pasted,
  tabled,
  ...Object.entries(bodies).map(([id, content], index) => makeArticle({ id, title: id, content, updatedAt: index + 1 })),
];

// The stored body and time of each of the given articles.
const bodiesOf = (all: Article[], ids: string[]) =>
  Object.fromEntries(
    ids.map((id) => all.find((entry) => entry.id === id)!).map((entry) => [entry.id, [entry.content, entry.updatedAt]]),
  );

async function openLibrary(): Promise<Page> {
  const page = await openPage(built.browser);
  await answerDialogs(page);
  await page.goto(`${built.server.origin}/index.html`);
  await importBackup(page, articles);
  await expect.poll(() => page.getByTestId(`article-row-${typed.id}`).count()).toBe(1);
  // The sample article and the imported ones.
  await expect.poll(async () => (await storedSnapshot(page)).articles.length).toBe(articles.length + 1);
  return page;
}

async function openArticle(page: Page, id: string) {
  if ((await page.getByTestId('page-my-articles').count()) === 0) await page.getByTestId('btn-my-articles').click();
  await page.getByTestId(`btn-edit-article-${id}`).click();
  await expect.poll(() => page.getByTestId('input-article-title').inputValue()).toBe(articles.find((a) => a.id === id)!.title);
}

// Every text in the canvas (the placeholders too) that is not on a disabled
// control, with the contrast of its colour over its background: over a gradient,
// the worst of its colours.
function contrasts(page: Page): Promise<{ text: string; ratio: number }[]> {
  return page.getByTestId('editor-workspace-panel').evaluate((panel) => {
    const paint = document.createElement('canvas').getContext('2d', { willReadFrequently: true })!;
    const rgb = (colours: string[]) => {
      paint.clearRect(0, 0, 1, 1);
      for (const colour of ['#fff', ...colours]) {
        paint.fillStyle = colour;
        paint.fillRect(0, 0, 1, 1);
      }
      return [...paint.getImageData(0, 0, 1, 1).data.slice(0, 3)];
    };
    const luminance = (channels: number[]) => {
      const [r, g, b] = channels.map((value) => {
        const c = value / 255;
        return c <= 0.03928 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4;
      });
      return 0.2126 * r! + 0.7152 * g! + 0.0722 * b!;
    };
    const colourPattern = /(?:rgba?|oklab|oklch|lab|lch|color)\([^)]*\)|#[0-9a-f]{3,8}/gi;
    // The backgrounds under an element, from the window down: each the worst case of its own colours.
    const grounds = (element: Element): string[][] => {
      const layers: string[][] = [];
      for (let at: Element | null = element; at; at = at.parentElement) {
        const style = getComputedStyle(at);
        const stops = style.backgroundImage.match(colourPattern);
        if (stops) layers.unshift(stops);
        else if (style.backgroundColor !== 'rgba(0, 0, 0, 0)') layers.unshift([style.backgroundColor]);
      }
      return layers;
    };
    const ratio = (colour: string, element: Element) => {
      const layers = grounds(element);
      const last = layers.pop() ?? ['#fff'];
      const below = layers.map((layer) => layer[0]!);
      let worst = Infinity;
      for (const ground of last) {
        const back = luminance(rgb([...below, ground]));
        const fore = luminance(rgb([...below, ground, colour]));
        worst = Math.min(worst, (Math.max(back, fore) + 0.05) / (Math.min(back, fore) + 0.05));
      }
      return Math.round(worst * 100) / 100;
    };
    const found: { text: string; ratio: number }[] = [];
    for (const element of panel.querySelectorAll('*')) {
      if (element.closest(':disabled')) continue;
      const style = getComputedStyle(element);
      if (style.visibility === 'hidden' || style.display === 'none') continue;
      const own = [...element.childNodes].filter((node) => node.nodeType === Node.TEXT_NODE).map((node) => node.textContent!.trim());
      if (own.some(Boolean)) found.push({ text: own.join(' '), ratio: ratio(style.color, element) });
      if (element instanceof HTMLTextAreaElement) {
        if (element.value) found.push({ text: element.value, ratio: ratio(style.color, element) });
        else found.push({ text: element.placeholder, ratio: ratio(getComputedStyle(element, '::placeholder').color, element) });
      }
      const before = getComputedStyle(element, '::before');
      if (before.content.startsWith('"') && before.content.length > 2)
        found.push({ text: before.content, ratio: ratio(before.color, element) });
    }
    return found;
  });
}

// The body's HTML, as the editor shows it.
const shownBody = (page: Page) => page.getByTestId('editor-content').evaluate((body) => body.innerHTML);

// What a write would have done by now: the store writes on every change, without delay.
async function settled(page: Page) {
  await page.waitForTimeout(400);
  await expect.poll(() => page.getByTestId('save-status').textContent()).toBe('Đã lưu');
}

const article = (all: Article[], id: string) => all.find((entry) => entry.id === id)!;

describe('the editor canvas in Chromium', () => {
  it('writes nothing when an article is opened and its body clicked, whatever form its Markdown is in', async () => {
    const page = await openLibrary();
    const before = await storedSnapshot(page);
    for (const id of Object.keys(bodies)) {
      await openArticle(page, id);
      const body = page.getByTestId('editor-content');
      await body.click();
      await body.click({ position: { x: 5, y: 5 } });
      await page.keyboard.press('End');
      await settled(page);
    }
    const after = await storedSnapshot(page);
    expect(bodiesOf(after.articles, Object.keys(bodies))).toEqual(bodiesOf(articles, Object.keys(bodies)));
    expect(after.revision).toBe(before.revision);
    await page.close();
  });

  it('opens each article with nothing to undo, and Ctrl+Z there changes nothing the user did not do', async () => {
    const page = await openLibrary();
    await openArticle(page, typed.id);
    await page.getByTestId('editor-content').click();
    await page.keyboard.press('End');
    await page.keyboard.type(' Thêm chữ.');
    await expect.poll(async () => article((await storedSnapshot(page)).articles, typed.id).content).toBe('Một đoạn. Thêm chữ.');

    for (const id of Object.keys(bodies)) {
      await openArticle(page, id);
      await page.getByTestId('editor-content').click();
      await settled(page);
      expect(await page.getByTestId('btn-scribe-undo').isDisabled()).toBe(true);
      await page.keyboard.press('Control+z');
      await settled(page);
      expect(article((await storedSnapshot(page)).articles, id)).toEqual(article(articles, id));
      // A real edit undone leaves the body as it was stored, in its own form.
      await page.keyboard.type('x');
      await expect
        .poll(async () => article((await storedSnapshot(page)).articles, id).content)
        .not.toBe(bodies[id as keyof typeof bodies]);
      await page.keyboard.press('Control+z');
      await expect.poll(async () => article((await storedSnapshot(page)).articles, id).content).toBe(bodies[id as keyof typeof bodies]);
    }
    expect(article((await storedSnapshot(page)).articles, typed.id).content).toBe('Một đoạn. Thêm chữ.');
    await page.close();
  });

  it('draws every kind of text it shows at a contrast of 4.5:1 or more', async () => {
    const page = await openLibrary();
    const found: { text: string; ratio: number }[] = [];
    await openArticle(page, empty.id);
    await expect.poll(() => page.getByTestId('banner-ai-write-prompt').count()).toBe(1);
    found.push(...(await contrasts(page)));
    await page.screenshot({ path: screenshotPath('editor-empty') });
    await openArticle(page, everyKind.id);
    // What the toolbar and the Markdown shortcuts can still make of new text.
    await page.locator('.quillora-editor blockquote p').click();
    await page.keyboard.press('End');
    for (const line of ['``` mã', '---', '#### Tiêu đề bốn', 'Chữ đánh dấu']) {
      await page.keyboard.press('Enter');
      await page.keyboard.press('Enter');
      await page.keyboard.type(line);
    }
    await page.keyboard.press('Shift+Home');
    for (const control of ['btn-scribe-highlight', 'btn-scribe-strike']) {
      if ((await page.getByTestId(control).count()) > 0) await page.getByTestId(control).click();
    }
    await page.getByTestId('editor-content').evaluate((body) => body.closest('.overflow-y-auto')!.scrollTo(0, 0));
    found.push(...(await contrasts(page)));
    await page.getByTestId('editor-workspace-panel').screenshot({ path: screenshotPath('editor-every-kind') });
    expect(found.length).toBeGreaterThan(20);
    expect(found.filter((entry) => entry.ratio < 4.5)).toEqual([]);
    await page.close();
  });

  it('shows only what the article keeps: the body reads the same when opened again', async () => {
    const page = await openLibrary();
    await openArticle(page, marked.id);
    // Each way the editor has of marking a word: its toolbar buttons and its shortcuts, one paragraph each.
    const ways = [
      'btn-scribe-bold',
      'btn-scribe-italic',
      'btn-scribe-highlight',
      'btn-scribe-strike',
      'Control+Shift+H',
      'Control+Shift+S',
      'Control+E',
      'Control+U',
      'Control+Alt+C',
    ];
    for (const [index, way] of ways.entries()) {
      await page.locator('.quillora-editor p').nth(index).dblclick();
      if (!way.startsWith('btn-')) await page.keyboard.press(way);
      else if ((await page.getByTestId(way).count()) > 0) await page.getByTestId(way).click();
    }
    // And its Markdown shortcuts and automatic links, typed into new paragraphs.
    await page.keyboard.press('Control+End');
    for (const line of ['https://example.com tiếp', '---', '``` mã']) {
      await page.keyboard.press('Enter');
      await page.keyboard.type(line);
    }
    const shown = await shownBody(page);
    await openArticle(page, typed.id);
    await openArticle(page, marked.id);
    expect(await shownBody(page)).toBe(shown);
    await page.close();
  });

  it('adds, changes and removes a link with Ctrl+K, and refuses an address that may not be a link', async () => {
    const page = await openLibrary();
    await openArticle(page, linked.id);
    const body = async () => article((await storedSnapshot(page)).articles, linked.id).content;
    // "Đọc bài" selected, as a drag over it does.
    await page.locator('.quillora-editor p').first().click();
    await page
      .locator('.quillora-editor p')
      .first()
      .evaluate((paragraph) => {
        const range = document.createRange();
        range.setStart(paragraph.firstChild!, 0);
        range.setEnd(paragraph.firstChild!, 'Đọc bài'.length);
        getSelection()!.removeAllRanges();
        getSelection()!.addRange(range);
      });
    await expect.poll(() => page.evaluate(() => getSelection()!.toString())).toBe('Đọc bài');
    await page.keyboard.press('Control+k');
    await page.getByTestId('input-link-address').fill('https://example.com/cham cay');
    await page.getByTestId('link-form').screenshot({ path: screenshotPath('editor-link-form') });
    await page.getByTestId('editor-workspace-panel').screenshot({ path: screenshotPath('editor-link-form-in-place') });
    await page.keyboard.press('Enter');
    await expect.poll(body).toBe('[Đọc bài](https://example.com/cham%20cay) hướng dẫn chăm cây.');
    // The caret stays at the link's end, where its bubble names it.
    await expect.poll(() => page.getByTestId('link-bubble-address').textContent()).toBe('https://example.com/cham%20cay');
    await page.getByTestId('editor-workspace-panel').screenshot({ path: screenshotPath('editor-link-bubble') });

    // A refused address changes nothing and says why.
    await page.keyboard.press('Control+k');
    expect(await page.getByTestId('input-link-address').inputValue()).toBe('https://example.com/cham%20cay');
    for (const refused of ['javascript:alert(1)', 'data:text/html,x', '//example.com/x', 'cham-cay']) {
      await page.getByTestId('input-link-address').fill(refused);
      await page.getByTestId('btn-link-apply').click();
      await expect.poll(() => page.getByTestId('link-form-error').count()).toBe(1);
    }
    await page.getByTestId('link-form').screenshot({ path: screenshotPath('editor-link-form-refused') });
    expect(await page.getByTestId('link-form-error').textContent()).toContain('https://');
    await page.getByTestId('input-link-address').fill('/cham-cay/');
    await page.getByTestId('input-link-new-tab').check();
    await page.getByTestId('btn-link-apply').click();
    await expect.poll(body).toBe('[Đọc bài](/cham-cay/){target="_blank"} hướng dẫn chăm cây.');
    expect(await page.locator('.quillora-editor a').evaluate((link) => link.outerHTML)).toBe(
      '<a target="_blank" rel="noopener noreferrer" href="/cham-cay/">Đọc bài</a>',
    );

    // The caret inside the link, nothing selected: the whole link is removed.
    await page.locator('.quillora-editor a').click();
    await expect.poll(() => page.getByTestId('link-bubble').count()).toBe(1);
    await page.getByTestId('btn-link-bubble-edit').click();
    await page.getByTestId('btn-link-remove').click();
    await expect.poll(body).toBe(linked.content);
    expect(await page.locator('.quillora-editor a').count()).toBe(0);

    await chooseLanguage(page, 'en');
    await openArticle(page, linked.id);
    await page.locator('.quillora-editor p').first().click();
    await page.getByTestId('btn-scribe-link').click();
    await page.getByTestId('input-link-address').fill('ftp://example.com');
    await page.getByTestId('btn-link-apply').click();
    await expect.poll(() => page.getByTestId('link-form-error').count()).toBe(1);
    await page.getByTestId('link-form').screenshot({ path: screenshotPath('editor-link-form-en') });
    await page.close();
  });

  it('keeps what the article can hold of a pasted web page, runs none of it, and shows the same once opened again', async () => {
    const page = await openLibrary();
    await openArticle(page, pasted.id);
    await page.getByTestId('editor-content').click();
    await page.getByTestId('editor-content').evaluate((editor, html) => {
      const data = new DataTransfer();
      data.setData('text/html', html);
      data.setData('text/plain', 'văn bản');
      editor.dispatchEvent(new ClipboardEvent('paste', { clipboardData: data, bubbles: true, cancelable: true }));
    }, webPage);
    const expected = [
      '# Hướng dẫn trồng cây',
      'Xem [cách chọn đất](https://example.com/dat){target="_blank"} và mẹo này.',
      '### Một tiêu đề nhỏ',
      '![Chậu cây](https://example.com/cay.png)',
      '| Loại | Giá |\n| --- | --- |\n| Sen đá | **50** nghìn |\n| Xương rồng tròn | 30 |',
      '- Tưới *vừa phải*\n- Bón phân',
      '> Cây cần ánh sáng.',
    ].join('\n\n');
    await expect.poll(async () => article((await storedSnapshot(page)).articles, pasted.id).content).toBe(expected);
    const ran = await page.evaluate(() => (window as { __pasted?: string[] }).__pasted ?? []);
    expect(ran).toEqual([]);
    const shown = await shownBody(page);
    expect(shown).not.toMatch(/<(?:script|style|iframe|h5)|onerror|javascript:/i);
    expect(await page.locator('.quillora-editor table th').allTextContents()).toEqual(['Loại', 'Giá']);
    await page.getByTestId('editor-workspace-panel').screenshot({ path: screenshotPath('editor-pasted-page') });
    await openArticle(page, typed.id);
    await openArticle(page, pasted.id);
    expect(await shownBody(page)).toBe(shown);
    await chooseLanguage(page, 'en');
    await openArticle(page, pasted.id);
    await page.getByTestId('editor-workspace-panel').screenshot({ path: screenshotPath('editor-pasted-page-en') });
    await page.close();
  });

  it('makes a table from the toolbar, adds a row and a column, and stores it in the pipe form', async () => {
    const page = await openLibrary();
    await openArticle(page, tabled.id);
    await page.locator('.quillora-editor p').first().click();
    await page.keyboard.press('End');
    await page.keyboard.press('Enter');
    await page.getByTestId('btn-scribe-table').click();
    expect(await page.locator('.quillora-editor table tr').count()).toBe(3);
    // Tab goes from cell to cell.
    for (const cell of ['Loại', 'Giá', 'Ghi chú', 'Sen đá', '50']) {
      await page.keyboard.type(cell);
      await page.keyboard.press('Tab');
    }
    await page.getByTestId('btn-scribe-table').click();
    await page.getByTestId('btn-table-add-row').click();
    await page.getByTestId('btn-scribe-table').click();
    await page.getByTestId('btn-table-add-column').click();
    await page.keyboard.type('mới');
    await expect
      .poll(async () => article((await storedSnapshot(page)).articles, tabled.id).content)
      .toBe(
        [
          'Bảng giá:',
          '| Loại | Giá | Ghi chú |  |\n| --- | --- | --- | --- |\n| Sen đá | 50 | mới |  |\n|  |  |  |  |\n|  |  |  |  |',
        ].join('\n\n'),
      );
    await page.getByTestId('editor-workspace-panel').screenshot({ path: screenshotPath('editor-table') });
    await page.close();
  });
});

// A web page's HTML as a browser puts it on the clipboard: what the article keeps,
// and what it must never keep or run.
const webPage = `<html><head><meta charset="utf-8"><style>p { color: red }</style>
<script>(window.__pasted ??= []).push('script')</script></head><body>
<h1>Hướng dẫn trồng cây</h1>
<p>Xem <a href="https://example.com/dat" target="_blank" rel="nofollow" class="x">cách chọn đất</a>
và <a href="javascript:(window.__pasted ??= []).push('link')">mẹo này</a>.</p>
<h5 onclick="(window.__pasted ??= []).push('click')">Một tiêu đề nhỏ</h5>
<p><img src="https://example.com/cay.png" alt="Chậu cây" onerror="(window.__pasted ??= []).push('onerror')">
<img src="/khong-co.gif" width="1" height="1" onerror="(window.__pasted ??= []).push('pixel')"></p>
<iframe src="/quang-cao.html" onload="(window.__pasted ??= []).push('iframe')"></iframe>
<table><tr><td><p>Loại</p></td><td>Giá</td></tr>
<tr><td><p>Sen</p><p>đá</p></td><td><b>50</b> nghìn</td></tr>
<tr><td>Xương rồng<table><tr><td>tròn</td></tr></table></td><td>30</td></tr></table>
<ul><li>Tưới <em>vừa phải</em></li><li>Bón phân</li></ul>
<blockquote><p>Cây cần ánh sáng.</p></blockquote>
<noscript>Bật JavaScript</noscript><div style="display:none">ẩn</div>
</body></html>`;
