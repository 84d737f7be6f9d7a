// The editor canvas in Chromium: opening and clicking write nothing, undo stays
// within the article it was done in, and every text it shows is legible and kept.
import { describe, expect, it } from 'vitest';
import type { Page } from 'playwright-core';
import { openPage, screenshotPath, shareBuiltPage } from './browser';
import { backupOf, makeArticle } from './fixtures';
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
const articles = [
  typed,
  marked,
  everyKind,
  empty,
  ...Object.entries(bodies).map(([id, content], index) => makeArticle({ id, title: id, content, updatedAt: index + 1 })),
];

// The library's latest snapshot as stored: its revision and its articles.
function stored(page: Page): Promise<{ revision: number; articles: Article[] }> {
  return page.evaluate(
    () =>
      new Promise((resolve, reject) => {
        const request = indexedDB.open('quillora-project');
        request.onerror = () => reject(request.error);
        request.onsuccess = () => {
          const all = request.result.transaction('snapshots').objectStore('snapshots').getAll();
          all.onsuccess = () => {
            const records = all.result as { revision: number; data: { articles: Article[] } }[];
            const latest = records.reduce((a, b) => (a.revision > b.revision ? a : b));
            request.result.close();
            resolve({ revision: latest.revision, articles: latest.data.articles });
          };
        };
      }),
  );
}

// The stored body and time of each of the given articles.
const bodiesOf = (all: Article[], ids: string[]) =>
  Object.fromEntries(
    ids.map((id) => all.find((entry) => entry.id === id)!).map((entry) => [entry.id, [entry.content, entry.updatedAt]]),
  );

async function openLibrary(): Promise<Page> {
  const page = await openPage(built.browser);
  await answerDialogs(page);
  await page.goto(`${built.server.origin}/index.html`);
  await page.getByTestId('btn-my-articles').click();
  const chooser = page.waitForEvent('filechooser');
  await page.getByTestId('btn-articles-import-json').click();
  await (
    await chooser
  ).setFiles({ name: 'backup.json', mimeType: 'application/json', buffer: Buffer.from(JSON.stringify(backupOf(articles))) });
  await expect.poll(() => page.getByTestId(`article-row-${typed.id}`).count()).toBe(1);
  // The sample article and the imported ones.
  await expect.poll(async () => (await stored(page)).articles.length).toBe(articles.length + 1);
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
    const before = await stored(page);
    for (const id of Object.keys(bodies)) {
      await openArticle(page, id);
      const body = page.getByTestId('editor-content');
      await body.click();
      await body.click({ position: { x: 5, y: 5 } });
      await page.keyboard.press('End');
      await settled(page);
    }
    const after = await stored(page);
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
    await expect.poll(async () => article((await stored(page)).articles, typed.id).content).toBe('Một đoạn. Thêm chữ.');

    for (const id of Object.keys(bodies)) {
      await openArticle(page, id);
      await page.getByTestId('editor-content').click();
      await settled(page);
      expect(await page.getByTestId('btn-scribe-undo').isDisabled()).toBe(true);
      await page.keyboard.press('Control+z');
      await settled(page);
      expect(article((await stored(page)).articles, id)).toEqual(article(articles, id));
      // A real edit undone leaves the body as it was stored, in its own form.
      await page.keyboard.type('x');
      await expect.poll(async () => article((await stored(page)).articles, id).content).not.toBe(bodies[id as keyof typeof bodies]);
      await page.keyboard.press('Control+z');
      await expect.poll(async () => article((await stored(page)).articles, id).content).toBe(bodies[id as keyof typeof bodies]);
    }
    expect(article((await stored(page)).articles, typed.id).content).toBe('Một đoạn. Thêm chữ.');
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
});
