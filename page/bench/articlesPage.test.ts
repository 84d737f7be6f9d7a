// My Articles with 500 articles of 2,000 words in Chromium: the first render of
// the page and its render when opened again (nothing scored anew), and a search keystroke to the next painted frame (scores are not
// recomputed while typing, so a keystroke should stay under one frame). Beside
// it, the same keystrokes in a bare input on an empty page: on a loaded machine
// the ratio of the two says more than either figure. Series of the two pages
// alternate so that a change in the machine's load falls on both.
import { expect, it } from 'vitest';
import type { CDPSession, Page } from 'playwright-core';
import { openPage, shareBuiltPage } from '../e2e/browser';
import { answerDialogs } from '../e2e/dialogs';

const built = shareBuiltPage();
const articleCount = 500;
const wordsPerArticle = 2000;
const seriesCount = Number(process.env.QUILLORA_BENCH_SERIES ?? 3);
// "1" keeps 176 of the 500 rows, "12" keeps 15; the backspaces bring them back,
// so the keys both remove and restore rows, as typing and correcting a query does.
const pattern = ['1', '2', 'Backspace', 'Backspace'];
const keysPerSeries = 60;
const keyGapMs = 30;

function body(seed: number): string {
  const vocabulary = 'cách chăm sóc cây cảnh trong nhà luôn xanh tốt với ánh sáng nước và đất phù hợp cho người mới'.split(' ');
  const lines: string[] = [`# Bài ${seed} về cách chăm sóc cây cảnh`];
  for (let written = 0; written < wordsPerArticle; written += 50) {
    if (written % 400 === 0) lines.push(`## Phần ${written / 400 + 1}`);
    lines.push(Array.from({ length: 50 }, (_, index) => vocabulary[(index * 7 + seed + written) % vocabulary.length]).join(' '));
  }
  return lines.join('\n\n');
}

const quantile = (values: number[], q: number) => {
  const sorted = [...values].sort((left, right) => left - right);
  return sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))]!;
};

// Each keydown's time to the frame painted after it, in window.__latencies.
function latencyProbe() {
  const samples: number[] = [];
  (window as unknown as { __latencies: number[] }).__latencies = samples;
  document.addEventListener(
    'keydown',
    () => {
      const pressed = performance.now();
      requestAnimationFrame(() => setTimeout(() => samples.push(performance.now() - pressed), 0));
    },
    true,
  );
}

async function typeSeries(page: Page, field: string): Promise<number[]> {
  await page.bringToFront();
  await page.locator(field).click();
  await page.evaluate(() => ((window as unknown as { __latencies: number[] }).__latencies.length = 0));
  for (let index = 0; index < keysPerSeries; index += 1) {
    await page.keyboard.press(pattern[index % pattern.length]!);
    await page.waitForTimeout(keyGapMs);
  }
  await expect.poll(() => page.evaluate(() => (window as unknown as { __latencies: number[] }).__latencies.length)).toBe(keysPerSeries);
  return page.evaluate(() => [...(window as unknown as { __latencies: number[] }).__latencies]);
}

async function openLibrary(): Promise<{ page: Page; firstRender: number; secondRender: number }> {
  const page = await openPage(built.browser);
  await answerDialogs(page);
  await page.goto(`${built.server.origin}/index.html`);
  const articles = Array.from({ length: articleCount }, (_, index) => ({
    id: `art-bench-${index}`,
    title: `Cách chăm sóc cây cảnh số ${index}`,
    metaDescription: `Mô tả ${index}`,
    focusKeyword: 'chăm sóc cây cảnh',
    lsiKeywords: ['ánh sáng'],
    contentType: 'blog',
    tone: '',
    targetAudience: '',
    searchIntent: '',
    content: body(index),
    createdAt: 1,
    updatedAt: index,
  }));
  const backup = { app: 'quillora', version: '0.1.7', exportedAt: 0, articleCount, articles };
  const chooser = page.waitForEvent('filechooser');
  await page.getByTestId('btn-topbar-more').click();
  await page.getByTestId('menu-item-import-backup').click();
  await (await chooser).setFiles({ name: 'bench.json', mimeType: 'application/json', buffer: Buffer.from(JSON.stringify(backup)) });
  await expect.poll(() => page.getByTestId('btn-my-articles').textContent(), { timeout: 60_000 }).toMatch(/501$/);

  // From the click to the frame that shows the page.
  const render = () =>
    page.evaluate(
      () =>
        new Promise<number>((resolve) => {
          const button = document.querySelector<HTMLElement>('[data-testid="btn-my-articles"]')!;
          const started = performance.now();
          const observer = new MutationObserver(() => {
            if (!document.querySelector('[data-testid="page-my-articles"]')) return;
            observer.disconnect();
            requestAnimationFrame(() => setTimeout(() => resolve(performance.now() - started), 0));
          });
          observer.observe(document.body, { childList: true, subtree: true });
          button.click();
        }),
    );
  const firstRender = await render();
  // Back from the workspace, with nothing changed: the articles are not scored again.
  await page.getByTestId('nav-item-workspace').click();
  await page.getByTestId('editor-content').waitFor();
  const secondRender = await render();
  await page.evaluate(latencyProbe);
  return { page, firstRender, secondRender };
}

async function openBare(): Promise<Page> {
  const page = await openPage(built.browser);
  await page.setContent('<!doctype html><html><body><input data-testid="bare" aria-label="bare"></body></html>');
  await page.evaluate(latencyProbe);
  return page;
}

// Chromium's own counters of main-thread time, in seconds.
const phases = ['ScriptDuration', 'RecalcStyleDuration', 'LayoutDuration', 'TaskDuration'] as const;
type Phases = Record<(typeof phases)[number], number>;

async function mainThread(session: CDPSession): Promise<Phases> {
  const { metrics } = (await session.send('Performance.getMetrics')) as { metrics: Array<{ name: string; value: number }> };
  return Object.fromEntries(phases.map((name) => [name, metrics.find((metric) => metric.name === name)?.value ?? 0])) as Phases;
}

const figures = (values: number[]) => `median ${quantile(values, 0.5).toFixed(1)} ms, p95 ${quantile(values, 0.95).toFixed(1)} ms`;

it('renders My Articles and answers search keystrokes with 500 long articles, beside a bare input', async () => {
  const { page, firstRender, secondRender } = await openLibrary();
  const bare = await openBare();
  const session = await page.context().newCDPSession(page);
  await session.send('Performance.enable');
  const samples = { library: [] as number[], bare: [] as number[] };
  const spent = Object.fromEntries(phases.map((name) => [name, 0])) as Phases;
  for (let series = 0; series < seriesCount; series += 1) {
    samples.bare.push(...(await typeSeries(bare, '[data-testid="bare"]')));
    const before = await mainThread(session);
    samples.library.push(...(await typeSeries(page, '[data-testid="input-articles-search"]')));
    const after = await mainThread(session);
    for (const name of phases) spent[name] += after[name] - before[name];
  }
  const perKey = (name: (typeof phases)[number]) => ((spent[name] * 1000) / samples.library.length).toFixed(1);
  // Each series ends where it began: the search is empty and every row is back.
  expect(await page.getByTestId('input-articles-search').inputValue()).toBe('');
  const median = { library: quantile(samples.library, 0.5), bare: quantile(samples.bare, 0.5) };
  console.log(`\nMy Articles, ${articleCount} articles of ${wordsPerArticle} words, Chromium`);
  console.log(`first render: ${firstRender.toFixed(1)} ms, again after the workspace: ${secondRender.toFixed(1)} ms`);
  console.log(`search keystroke to painted frame: ${figures(samples.library)} (${samples.library.length} keys)`);
  console.log(`bare input on an empty page:       ${figures(samples.bare)} (${samples.bare.length} keys)`);
  console.log(`ratio of the medians: ${(median.library / median.bare).toFixed(2)}`);
  console.log(
    `main thread per key in My Articles: script ${perKey('ScriptDuration')} ms, style ${perKey('RecalcStyleDuration')} ms, layout ${perKey('LayoutDuration')} ms, all tasks ${perKey('TaskDuration')} ms`,
  );
  await bare.close();
  await page.close();
}, 300_000);
