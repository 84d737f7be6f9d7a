// Keystroke latency of the editor in Chromium: from the key press to the next
// painted frame, with the article converted, saved and scored on the way.
import { expect, it } from 'vitest';
import { openPage, shareBuiltPage } from '../e2e/browser';

const built = shareBuiltPage();

// A Vietnamese article of about `words` words in sections of paragraphs.
function articleBody(words: number): string {
  const vocabulary = 'cách chăm sóc cây cảnh trong nhà luôn xanh tốt với ánh sáng nước và đất phù hợp cho người mới'.split(' ');
  const lines: string[] = [];
  let written = 0;
  for (let section = 1; written < words; section += 1) {
    lines.push(`## Phần ${section} về cách chăm sóc cây cảnh`, '');
    for (let paragraph = 0; paragraph < 4 && written < words; paragraph += 1) {
      const length = Math.min(60, words - written);
      lines.push(Array.from({ length }, (_, index) => vocabulary[(index * 7 + section) % vocabulary.length]).join(' '), '');
      written += length;
    }
  }
  return lines.join('\n');
}

const quantile = (values: number[], q: number) => {
  const sorted = [...values].sort((left, right) => left - right);
  return sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))]!;
};

async function measure(words: number, keystrokes: number) {
  const page = await openPage(built.browser);
  page.on('dialog', (dialog) => void dialog.accept());
  await page.goto(`${built.server.origin}/index.html`);
  const backup = {
    app: 'quillora',
    version: '0.1.7',
    exportedAt: 0,
    articleCount: 1,
    articles: [{
      id: `art-bench-${words}`, title: 'Cách chăm sóc cây cảnh trong nhà', metaDescription: '', focusKeyword: 'cách chăm sóc cây cảnh',
      lsiKeywords: ['ánh sáng', 'tưới nước'], contentType: 'blog', tone: '', targetAudience: '', searchIntent: '',
      content: articleBody(words), createdAt: 1, updatedAt: 1,
    }],
  };
  const chooser = page.waitForEvent('filechooser');
  await page.getByTestId('btn-topbar-more').click();
  await page.getByTestId('menu-item-import-backup').click();
  await (await chooser).setFiles({ name: 'bench.json', mimeType: 'application/json', buffer: Buffer.from(JSON.stringify(backup)) });
  await expect.poll(() => page.getByTestId('save-status').textContent()).toBe('Đã lưu');
  await page.reload();
  await page.getByTestId('editor-content').locator('p').last().click();
  await page.keyboard.press('End');

  await page.evaluate(() => {
    const samples: number[] = [];
    (window as unknown as { latencies: number[] }).latencies = samples;
    document.addEventListener(
      'keydown',
      () => {
        const pressed = performance.now();
        // The frame after the key: React has rendered the new score before it paints.
        requestAnimationFrame(() => setTimeout(() => samples.push(performance.now() - pressed), 0));
      },
      true,
    );
  });
  const scoreBefore = await page.getByTestId('seo-donut-score').textContent();
  for (let index = 0; index < keystrokes; index += 1) {
    await page.keyboard.press(index % 2 === 0 ? 'x' : 'Space');
    await page.waitForTimeout(20);
  }
  await page.waitForTimeout(200);
  const samples = await page.evaluate(() => (window as unknown as { latencies: number[] }).latencies);
  const wordsShown = await page.getByTestId('editor-footer-stats').textContent();
  expect(samples.length).toBe(keystrokes);
  await page.close();
  return { words, median: quantile(samples, 0.5), p95: quantile(samples, 0.95), wordsShown, scoreBefore };
}

it('measures keystroke latency at 5,000 and 20,000 words', async () => {
  const rows = [await measure(5000, 120), await measure(20000, 60)];
  console.log('\neditor keystroke latency (key press to next painted frame, Chromium)');
  console.log('words   median ms   p95 ms');
  for (const row of rows) console.log(`${String(row.words).padEnd(8)}${row.median.toFixed(1).padStart(9)}${row.p95.toFixed(1).padStart(9)}`);
}, 180_000);
