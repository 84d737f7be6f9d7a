import { describe, expect, it } from 'vitest';
import { openPage, shareBuiltPage } from './browser';

const built = shareBuiltPage();

// Vietnamese letters outside Latin-1, which only the Vietnamese subset draws.
const vietnamese = 'Tiếng Việt: Đường ưu tiên, Ưu đãi, Lưỡng lự';

describe('the bundled typeface', () => {
  it('draws the interface and Vietnamese text in Plus Jakarta Sans with no other host asked for styles or fonts', async () => {
    const page = await openPage(built.browser);
    const outside: string[] = [];
    const faces: Array<{ url: string; type: string | undefined }> = [];
    // The sample article's pictures are user content from elsewhere; only styles and fonts count.
    page.on('requestfailed', (request) => {
      if (['font', 'stylesheet'].includes(request.resourceType())) outside.push(request.url());
    });
    page.on('response', (response) => {
      if (response.request().resourceType() === 'font') faces.push({ url: response.url(), type: response.headers()['content-type'] });
    });
    await page.goto(`${built.server.origin}/index.html`);
    await page.getByTestId('btn-about').waitFor();

    const drawn = await page.evaluate(async (text) => {
      const probe = document.createElement('span');
      probe.textContent = text;
      probe.style.fontFamily = "'Plus Jakarta Sans', monospace";
      document.body.append(probe);
      await document.fonts.ready;
      await document.fonts.load('16px "Plus Jakarta Sans"', text);
      const width = (family: string) => {
        const context = document.createElement('canvas').getContext('2d')!;
        context.font = `16px ${family}`;
        return context.measureText(text).width;
      };
      const loaded = [...document.fonts].filter(
        (face) => face.family.replace(/"/g, '') === 'Plus Jakarta Sans' && face.status === 'loaded',
      );
      return {
        check: document.fonts.check('16px "Plus Jakarta Sans"', text),
        loadedRanges: loaded.map((face) => `${face.weight} ${face.unicodeRange}`),
        bodyFamily: getComputedStyle(document.body).fontFamily,
        differsFromFallback: width('"Plus Jakarta Sans", monospace') !== width('monospace'),
      };
    }, vietnamese);

    expect(drawn.check).toBe(true);
    expect(drawn.bodyFamily).toMatch(/^"?Plus Jakarta Sans"?,/);
    expect(drawn.loadedRanges.some((range) => range.startsWith('400 ') && range.includes('U+1EA0-1EF9'))).toBe(true);
    expect(drawn.differsFromFallback).toBe(true);
    expect(faces.length).toBeGreaterThan(0);
    for (const face of faces) {
      expect(new URL(face.url).origin).toBe(built.server.origin);
      expect(face.type).toBe('font/woff2');
    }
    expect(outside).toEqual([]);
  });
});
