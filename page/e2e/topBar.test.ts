// The workspace's top bar at the window sizes the desktop program allows, in both languages:
// labels give way before anything leaves the bar.
import { describe, expect, it } from 'vitest';
import { chooseLanguage, openPage, screenshotPath, shareBuiltPage } from './browser';
import { clippedTexts } from './layout';

const built = shareBuiltPage();

describe('the workspace top bar', () => {
  it('keeps every control inside the bar from 960 pixels wide up, in Vietnamese and English', async () => {
    const page = await openPage(built.browser);
    await page.emulateMedia({ reducedMotion: 'reduce' });
    await page.goto(`${built.server.origin}/index.html`);
    for (const language of ['vi', 'en']) {
      await chooseLanguage(page, language);
      await page.getByTestId('nav-item-workspace').click();
      for (const [width, height] of [
        [960, 640],
        [1024, 768],
        [1100, 760],
        [1280, 800],
        [1600, 900],
      ] as const) {
        await page.setViewportSize({ width, height });
        await page.getByTestId('workspace-top-bar').waitFor();
        expect(await clippedTexts(page, 'workspace-top-bar'), `${language} ${width}`).toEqual([]);
        await page.screenshot({ path: screenshotPath(`top-bar-${language}-${width}`) });
      }
    }
    await page.close();
  });
});
