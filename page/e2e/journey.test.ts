import { describe, expect, it } from 'vitest';
import type { Page, Route } from 'playwright-core';
import { chooseLanguage, openPage, screenshotPath, shareBuiltPage } from './browser';
import { answerDialogs } from './dialogs';

const built = shareBuiltPage();

const outlineAnswer = {
  searchIntent: 'Informational: người đọc muốn biết cách chăm sóc cây cảnh trong nhà.',
  titles: ['Cách chăm sóc cây cảnh trong nhà cho người mới bắt đầu'],
  metaDescription:
    'Hướng dẫn cách chăm sóc cây cảnh trong nhà: tưới nước, ánh sáng, đất và phân bón để cây luôn xanh tốt quanh năm cho người mới bắt đầu.',
  outline: [
    { heading: '## Chọn cây cảnh trong nhà phù hợp', level: 2, keyPoints: ['Ánh sáng', 'Không gian'] },
    { heading: '### Tưới nước đúng cách', level: 3, keyPoints: ['Tần suất'] },
    { heading: '## Cách chăm sóc cây cảnh trong nhà theo mùa', level: 2, keyPoints: ['Mùa hè', 'Mùa đông'] },
  ],
  faq: [{ question: 'Bao lâu tưới cây một lần?', answer: 'Khoảng hai lần mỗi tuần.' }],
};

function paragraph(words: number, keyword: string) {
  return Array.from({ length: words }, (_, index) => (index % 40 === 0 ? keyword : `từ${index}`)).join(' ');
}

// Stands in for the Gemini service: outline JSON for JSON-mode calls, prose otherwise.
async function geminiStandIn(route: Route, calls: string[]) {
  const request = JSON.parse(route.request().postData() ?? '{}');
  calls.push(route.request().headers()['x-goog-api-key'] ?? '');
  const text = request.generationConfig?.responseMimeType
    ? JSON.stringify(outlineAnswer)
    : paragraph(160, 'cách chăm sóc cây cảnh trong nhà');
  await route.fulfill({ contentType: 'application/json', body: JSON.stringify({ candidates: [{ content: { parts: [{ text }] } }] }) });
}

async function score(page: Page) {
  return Number(await page.getByTestId('seo-donut-score').textContent());
}

describe('the writing journey in preview mode', () => {
  it('plans, writes, edits and keeps an article', async () => {
    const page = await openPage(built.browser);
    const calls: string[] = [];
    await page.route('https://generativelanguage.googleapis.com/**', (route) => geminiStandIn(route, calls));
    await answerDialogs(page);
    await page.goto(`${built.server.origin}/index.html`);
    await page.getByTestId('btn-settings').click();
    for (const key of ['KEY-FIRST', 'KEY-SECOND']) {
      await page.getByTestId('input-new-api-key').fill(key);
      await page.getByTestId('btn-add-api-key').click();
    }
    await expect.poll(() => page.getByTestId('key-row-1').count()).toBe(1);

    await page.getByTestId('btn-new-project').click();
    await page.getByTestId('input-focus-keyword').fill('cách chăm sóc cây cảnh trong nhà');
    const before = await score(page);
    await page.getByTestId('btn-reload-outline').click();
    await expect.poll(() => page.getByTestId('input-article-title').inputValue()).toBe(outlineAnswer.titles[0]);
    expect(await page.getByTestId('outline-workspace-panel').textContent()).toContain('Tưới nước đúng cách');
    await page.screenshot({ path: screenshotPath('workspace-outline') });

    await page.getByTestId('btn-topbar-ai-write').click();
    await expect.poll(() => page.getByTestId('editor-content').textContent(), { timeout: 15000 }).toContain('Câu Hỏi Thường Gặp (FAQ)');
    expect(calls).toEqual(Array(5).fill('KEY-FIRST'));
    await expect.poll(() => score(page)).toBeGreaterThan(before);
    await page.screenshot({ path: screenshotPath('workspace-written') });

    await page.getByTestId('editor-content').locator('h2').first().click();
    await page.keyboard.press('End');
    await page.keyboard.type(' mới');
    await expect.poll(() => page.getByTestId('editor-save-status').textContent()).toContain('Đã lưu');
    await page.reload();
    await expect.poll(() => page.getByTestId('editor-content').textContent()).toContain('Chọn cây cảnh trong nhà phù hợp mới');

    await page.setViewportSize({ width: 960, height: 640 });
    await page.reload();
    // The smallest window opens with the SEO column expanded beside a readable canvas.
    await expect.poll(() => page.getByTestId('seo-auditor-panel').count()).toBe(1);
    expect(await page.getByTestId('seo-collapsed-strip').count()).toBe(0);
    await page.screenshot({ path: screenshotPath('workspace-960') });
    await page.close();
  });
});

async function openWithKeys(keys: string[]) {
  const page = await openPage(built.browser);
  await answerDialogs(page);
  await page.goto(`${built.server.origin}/index.html`);
  await page.getByTestId('btn-settings').click();
  for (const key of keys) {
    await page.getByTestId('input-new-api-key').fill(key);
    await page.getByTestId('btn-add-api-key').click();
  }
  await page.getByTestId('nav-item-workspace').click();
  return page;
}

describe('the workspace around the writing', () => {
  it('moves to the next key when one runs out during the auto-write, and says so', async () => {
    const page = await openWithKeys(['KEY-FIRST', 'KEY-SECOND']);
    const calls: string[] = [];
    let outlineDone = false;
    await page.route('https://generativelanguage.googleapis.com/**', async (route) => {
      const key = route.request().headers()['x-goog-api-key'] ?? '';
      if (outlineDone && key === 'KEY-FIRST') {
        calls.push(key);
        await route.fulfill({ status: 429, body: '{"error":{"status":"RESOURCE_EXHAUSTED"}}' });
        return;
      }
      await geminiStandIn(route, calls);
      outlineDone = true;
    });
    await page.getByTestId('btn-new-project').click();
    await page.getByTestId('input-focus-keyword').fill('cách chăm sóc cây cảnh trong nhà');
    await page.getByTestId('btn-reload-outline').click();
    await expect.poll(() => page.getByTestId('input-article-title').inputValue()).toBe(outlineAnswer.titles[0]);

    await page.getByTestId('btn-topbar-ai-write').click();
    const toast = page.getByTestId('toast-key-rotated');
    await expect.poll(() => toast.textContent()).toContain('Đã tự động chuyển sang API Key #2 dự phòng do Key #1 hết hạn ngạch.');
    await expect.poll(() => page.getByTestId('editor-content').textContent(), { timeout: 15000 }).toContain('Câu Hỏi Thường Gặp (FAQ)');
    // The key that ran out is tried once; the rest of the article goes to the next one.
    expect(calls).toEqual(['KEY-FIRST', 'KEY-FIRST', 'KEY-SECOND', 'KEY-SECOND', 'KEY-SECOND', 'KEY-SECOND']);
    await page.close();
  });

  it('relabels every dictionary label at once when the language changes', async () => {
    const page = await openWithKeys([]);
    expect(await page.getByTestId('btn-new-project').textContent()).toContain('Tạo Bài Mới');
    await chooseLanguage(page, 'en');
    await expect.poll(() => page.getByTestId('btn-new-project').textContent()).toContain('New Project');
    expect(await page.getByTestId('nav-item-workspace').textContent()).toContain('Editor Workspace');
    expect(await page.getByTestId('btn-my-articles').textContent()).toContain('My Articles');
    await page.getByTestId('nav-item-workspace').click();
    expect(await page.getByTestId('tab-editor').textContent()).toContain('Editor Canvas');
    expect(await page.getByTestId('save-status').textContent()).toMatch(/Saved|Saving…/);
    await page.screenshot({ path: screenshotPath('workspace-english') });
    await page.close();
  });

  it('collapses both columns in focus mode and toggles one column without changing the tab', async () => {
    const page = await openWithKeys([]);
    const visible = async () => [
      await page.getByTestId('outline-workspace-panel').count(),
      await page.getByTestId('seo-auditor-panel').count(),
    ];
    expect(await visible()).toEqual([1, 1]);
    await page.getByTestId('tab-editor').click();
    expect(await visible()).toEqual([0, 0]);
    await page.getByTestId('btn-topbar-toggle-outline').click();
    expect(await visible()).toEqual([1, 0]);
    await page.getByTestId('seo-collapsed-strip').click();
    expect(await visible()).toEqual([1, 1]);
    await page.getByTestId('btn-collapse-outline').click();
    expect(await visible()).toEqual([0, 1]);
    await page.getByTestId('tab-all').click();
    expect(await visible()).toEqual([1, 1]);
    await page.close();
  });
});
