// Keystroke latency in Chromium: from the key press to the next painted frame,
// in the editor of the whole program (converted, scored and saved on the way)
// and, as the baseline, in the same editor alone on a bare page, at three
// article lengths. Series of the two pages alternate so that a change in the
// machine's load falls on both. The desktop program's figures come from
// host/bench/typing_bench.cpp.
import { expect, it } from 'vitest';
import type { Browser, Page } from 'playwright-core';
import { launchChromium, openPage } from '../e2e/browser';
import type { StaticServer } from '../e2e/static-server';
import { benchBackup, caretAtEnd, latencyProbe } from './benchArticle';
import { serveBenchBuild } from './benchServer';
import { summarise, type Summary } from './latencyFigures';
import { answerDialogs } from '../e2e/dialogs';

const sizes = [100, 5000, 20000];
const seriesCount = Number(process.env.QUILLORA_BENCH_SERIES ?? 3);
const keysPerSeries = Number(process.env.QUILLORA_BENCH_KEYS ?? 60);
// Between two keys, as the desktop benchmark types them.
const keyGapMs = 80;

async function openBare(browser: Browser, server: StaticServer, words: number): Promise<Page> {
  const page = await openPage(browser);
  await page.goto(`${server.origin}/bench/bare-editor.html?words=${words}`);
  await page.waitForFunction(() => document.documentElement.dataset.engine === 'ready');
  await page.evaluate(latencyProbe);
  return page;
}

async function openProgram(browser: Browser, server: StaticServer, words: number): Promise<Page> {
  const page = await openPage(browser);
  const shown = await answerDialogs(page);
  await page.goto(`${server.origin}/index.html`);
  await page.waitForFunction(() => document.documentElement.dataset.engine === 'ready');
  await page.locator('input[type=file][accept*=json]').setInputFiles({
    name: 'bench.json',
    mimeType: 'application/json',
    buffer: Buffer.from(benchBackup(words)),
  });
  // The import's question is answered, then its notice shows once the articles are in.
  await expect.poll(() => shown.filter((dialog) => dialog.kind === 'alert').length).toBe(1);
  await expect.poll(() => page.getByTestId('editor-save-status').textContent()).toMatch(/Đã lưu/);
  // The imported article comes first, so it is the one opened after a reload.
  await page.reload();
  await page.getByTestId('editor-content').waitFor();
  await page.evaluate(latencyProbe);
  return page;
}

async function typeSeries(page: Page): Promise<number[]> {
  await page.bringToFront();
  await page.evaluate(`window.__latencies = []; ${caretAtEnd}`);
  for (let index = 0; index < keysPerSeries; index += 1) {
    await page.keyboard.press(index % 2 === 0 ? 'x' : 'Space');
    await page.waitForTimeout(keyGapMs);
  }
  await page.waitForTimeout(300);
  const samples = await page.evaluate(() => (window as unknown as { __latencies: number[] }).__latencies);
  expect(samples.length).toBe(keysPerSeries);
  return samples;
}

it('measures keystroke latency beside the bare editor', async () => {
  const browser = await launchChromium();
  const server = await serveBenchBuild();
  const rows: Array<{ words: number; program: Summary; bare: Summary }> = [];
  try {
    for (const words of sizes) {
      const bare = await openBare(browser, server, words);
      const program = await openProgram(browser, server, words);
      const samples = { bare: [] as number[][], program: [] as number[][] };
      // A first series on each page, not counted: start-up work and the first
      // compilations would otherwise fall on it.
      for (let series = -1; series < seriesCount; series += 1) {
        const typed = { bare: await typeSeries(bare), program: await typeSeries(program) };
        if (series < 0) continue;
        samples.bare.push(typed.bare);
        samples.program.push(typed.program);
      }
      const shown = await program.getByTestId('seo-donut-score').textContent();
      expect(shown).toMatch(/^\d+$/);
      await bare.context().close();
      await program.context().close();
      rows.push({ words, program: summarise(samples.program), bare: summarise(samples.bare) });
    }
  } finally {
    await browser.close();
    await server.close();
  }
  console.log(`\nkeystroke to painted frame, Chromium (${seriesCount} series of ${keysPerSeries} keys per page)`);
  console.log('words   program median  p95 (series medians)   bare editor median  p95   ratio median  p95');
  for (const { words, program, bare } of rows) {
    console.log(
      `${String(words).padEnd(8)}${program.median.toFixed(1).padStart(14)}${program.p95.toFixed(1).padStart(6)} (${program.seriesMedians})` +
        `${bare.median.toFixed(1).padStart(14)}${bare.p95.toFixed(1).padStart(6)}` +
        `${(program.median / bare.median).toFixed(2).padStart(12)}${(program.p95 / bare.p95).toFixed(2).padStart(6)}`,
    );
  }
}, 900_000);
