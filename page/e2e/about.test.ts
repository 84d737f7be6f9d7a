import { describe, expect, it } from 'vitest';
import { chooseLanguage, openPage, screenshotPath, shareBuiltPage } from './browser';
import { clippedTexts } from './layout';

const built = shareBuiltPage();

describe('the About page in preview mode', () => {
  it('shows the product, its Ctrl shortcuts and goes back to the workspace', async () => {
    const page = await openPage(built.browser);
    await page.goto(`${built.server.origin}/index.html`);
    await page.getByTestId('btn-about').click();
    const about = page.getByTestId('page-about');
    await about.waitFor();
    expect(await about.locator('h1').textContent()).toBe('Giới Thiệu Quillora Desktop');
    expect(await page.getByTestId('about-version').textContent()).toBe('Phiên bản 0.1.7');
    expect(await page.getByTestId('about-shortcuts').locator('kbd').allTextContents()).toEqual([
      'Ctrl + B',
      'Ctrl + I',
      'Ctrl + Alt + 1',
      'Ctrl + Alt + 2',
      'Ctrl + Alt + 3',
      'Ctrl + Z',
      'Ctrl + Y',
      'Ctrl + S',
    ]);
    await page.getByTestId('btn-about-back').click();
    await expect.poll(() => about.count()).toBe(0);
    await page.close();
  });

  it('keeps every text inside its box in both languages at 960×640 and 1280×800', async () => {
    const page = await openPage(built.browser);
    await page.emulateMedia({ reducedMotion: 'reduce' });
    await page.goto(`${built.server.origin}/index.html`);
    for (const language of ['vi', 'en']) {
      await chooseLanguage(page, language);
      await page.getByTestId('btn-about').click();
      for (const [width, height] of [
        [960, 640],
        [1280, 800],
      ] as const) {
        await page.setViewportSize({ width, height });
        expect(await clippedTexts(page, 'page-about', { vertical: true }), `${language} ${width}`).toEqual([]);
        await page.screenshot({ path: screenshotPath(`about-${language}-${width}`), fullPage: true });
      }
    }
    await page.close();
  });
});
