// The workspace and My Articles at the smallest window the desktop program allows
// and at its usual size: both side columns open beside a canvas that still reads,
// every top bar label in sight, every column of the table reachable.
import { describe, expect, it } from 'vitest';
import type { Page } from 'playwright-core';
import { chooseLanguage, openPage, screenshotPath, shareBuiltPage } from './browser';
import { clippedTexts } from './layout';

const built = shareBuiltPage();

const sizes = [
  [960, 640],
  [1280, 800],
] as const;

// The labels the top bar keeps at every size, by language (the save status alone may go).
const labels: Record<string, Array<[string, string]>> = {
  vi: [
    ['btn-topbar-toggle-outline', 'Dàn ý & Ý định'],
    ['tab-editor', 'Trình Soạn Thảo'],
    ['btn-model-picker', 'Gemini 2.5 Pro'],
    ['btn-topbar-ai-write', 'AI Viết Bài Tự Động'],
    ['btn-topbar-repurpose', 'Biến Tấu Đa Kênh'],
    ['btn-topbar-publish', 'Xuất Bản CMS'],
  ],
  en: [
    ['btn-topbar-toggle-outline', 'Outline & Intent'],
    ['tab-editor', 'Editor Canvas'],
    ['btn-model-picker', 'Gemini 2.5 Pro'],
    ['btn-topbar-ai-write', 'AI Auto-Write'],
    ['btn-topbar-repurpose', 'Multi-Channel Repurpose'],
    ['btn-topbar-publish', 'Publish to CMS'],
  ],
};

const box = async (page: Page, testId: string) => (await page.getByTestId(testId).boundingBox())!;

// The text of the control as a reader sees it: what is rendered, not what is hidden.
const shownText = (page: Page, testId: string) => page.getByTestId(testId).evaluate((element) => (element as HTMLElement).innerText);

async function openFresh(width: number, height: number): Promise<Page> {
  const page = await openPage(built.browser);
  await page.setViewportSize({ width, height });
  await page.emulateMedia({ reducedMotion: 'reduce' });
  await page.goto(`${built.server.origin}/index.html`);
  await page.getByTestId('editor-workspace-panel').waitFor();
  return page;
}

describe('narrow windows', () => {
  it.each(sizes)('at %i × %i the workspace starts with both columns open and a canvas that reads', async (width, height) => {
    const page = await openFresh(width, height);
    await page.getByTestId('seo-auditor-panel').waitFor();
    expect(await page.getByTestId('seo-collapsed-strip').count()).toBe(0);
    expect(await page.getByTestId('outline-collapsed-strip').count()).toBe(0);
    await page.screenshot({ path: screenshotPath(`workspace-${width}-both-columns-vi`) });

    const canvas = await box(page, 'editor-workspace-panel');
    expect(canvas.width).toBeGreaterThanOrEqual(300);
    // The title's longest word and the footer's figures fit their boxes.
    const title = page.getByTestId('input-article-title');
    const lines = await title.evaluate((field) => Math.round(field.scrollHeight / parseFloat(getComputedStyle(field).lineHeight)));
    expect(lines).toBeLessThanOrEqual(4);
    const footer = await page
      .getByTestId('editor-footer-stats')
      .evaluate((stats) => [...stats.querySelectorAll('span')].every((span) => span.scrollWidth <= span.clientWidth + 1));
    expect(footer).toBe(true);
    // Nothing of the three columns leaves the window.
    for (const testId of ['seo-auditor-panel', 'editor-workspace-panel']) {
      const { x, width: w } = await box(page, testId);
      expect(x + w, testId).toBeLessThanOrEqual(width + 1);
    }
    await page.close();
  });

  it.each(sizes)('at %i × %i the top bar keeps its labels in both languages', async (width, height) => {
    const page = await openFresh(width, height);
    for (const language of ['vi', 'en']) {
      await chooseLanguage(page, language);
      await page.getByTestId('nav-item-workspace').click();
      await page.getByTestId('workspace-top-bar').waitFor();
      for (const [testId, label] of labels[language]!) {
        expect(await shownText(page, testId), `${language} ${width} ${testId}`).toContain(label);
      }
      expect(await clippedTexts(page, 'workspace-top-bar'), `${language} ${width}`).toEqual([]);
      const bar = await box(page, 'workspace-top-bar');
      const canvas = await box(page, 'editor-workspace-panel');
      expect(canvas.y).toBeGreaterThanOrEqual(bar.y + bar.height);
      if (width === 960) await page.screenshot({ path: screenshotPath(`workspace-960-top-bar-${language}`) });
    }
    await page.close();
  });

  it.each(sizes)('at %i × %i every column of My Articles can be seen', async (width, height) => {
    const page = await openFresh(width, height);
    await page.getByTestId('btn-my-articles').click();
    const headers = page.locator('[data-testid="page-my-articles"] thead th');
    await headers.first().waitFor();
    const count = await headers.count();
    expect(count).toBe(6);
    for (let index = 0; index < count; index += 1) {
      const header = headers.nth(index);
      await header.scrollIntoViewIfNeeded();
      // The header itself is on top at its own middle: no sticky column covers it.
      const onTop = await header.evaluate((cell) => {
        const { left, top, width: w, height: h } = cell.getBoundingClientRect();
        const hit = document.elementFromPoint(left + w / 2, top + h / 2);
        return hit !== null && cell.contains(hit);
      });
      expect(onTop, `${width} ${await header.textContent()}`).toBe(true);
    }
    if (width === 960) await page.screenshot({ path: screenshotPath('my-articles-960') });
    await page.close();
  });
});
