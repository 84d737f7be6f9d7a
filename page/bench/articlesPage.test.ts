// My Articles with 500 articles of 2,000 words in Chromium: the first render of
// the page, and a search keystroke to the next painted frame (scores are not
// recomputed while typing, so a keystroke should stay under one frame).
import { expect, it } from 'vitest';
import { openPage, shareBuiltPage } from '../e2e/browser';

const built = shareBuiltPage();
const articleCount = 500;
const wordsPerArticle = 2000;
const keystrokes = 60;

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

it('renders My Articles and answers search keystrokes with 500 long articles', async () => {
  const page = await openPage(built.browser);
  page.on('dialog', (dialog) => void dialog.accept());
  await page.goto(`${built.server.origin}/index.html`);
  const articles = Array.from({ length: articleCount }, (_, index) => ({
    id: `art-bench-${index}`, title: `Cách chăm sóc cây cảnh số ${index}`, metaDescription: `Mô tả ${index}`, focusKeyword: 'chăm sóc cây cảnh',
    lsiKeywords: ['ánh sáng'], contentType: 'blog', tone: '', targetAudience: '', searchIntent: '', content: body(index), createdAt: 1, updatedAt: index,
  }));
  const backup = { app: 'quillora', version: '0.1.7', exportedAt: 0, articleCount, articles };
  const chooser = page.waitForEvent('filechooser');
  await page.getByTestId('btn-topbar-more').click();
  await page.getByTestId('menu-item-import-backup').click();
  await (await chooser).setFiles({ name: 'bench.json', mimeType: 'application/json', buffer: Buffer.from(JSON.stringify(backup)) });
  await expect.poll(() => page.getByTestId('btn-my-articles').textContent(), { timeout: 60_000 }).toMatch(/501$/);

  // From the click to the frame that shows the page.
  const firstRender = await page.evaluate(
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

  await page.getByTestId('input-articles-search').click();
  await page.evaluate(() => {
    const samples: number[] = [];
    (window as unknown as { latencies: number[] }).latencies = samples;
    document.addEventListener(
      'keydown',
      () => {
        const pressed = performance.now();
        requestAnimationFrame(() => setTimeout(() => samples.push(performance.now() - pressed), 0));
      },
      true,
    );
  });
  for (let index = 0; index < keystrokes; index += 1) {
    await page.keyboard.press(index % 6 === 5 ? 'Backspace' : 'c');
    await page.waitForTimeout(30);
  }
  await expect.poll(() => page.evaluate(() => (window as unknown as { latencies: number[] }).latencies.length)).toBe(keystrokes);
  const latencies = await page.evaluate(() => (window as unknown as { latencies: number[] }).latencies);
  console.log(`\nMy Articles, ${articleCount} articles of ${wordsPerArticle} words, Chromium`);
  console.log(`first render: ${firstRender.toFixed(1)} ms`);
  console.log(`search keystroke to painted frame: median ${quantile(latencies, 0.5).toFixed(1)} ms, p95 ${quantile(latencies, 0.95).toFixed(1)} ms (${keystrokes} keys)`);
  await page.close();
}, 180_000);
