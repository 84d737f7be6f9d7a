import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import type { Browser } from 'playwright-core';
import { launchChromium, openPage, screenshotPath } from './browser';
import { productionPolicy, serveBuiltPage, serveScript, type StaticServer } from './static-server';

let browser: Browser;
let policy: string;

beforeAll(async () => {
  browser = await launchChromium();
  policy = await productionPolicy();
});

afterAll(async () => {
  await browser?.close();
});

async function withServer(servedPolicy: string, test: (server: StaticServer) => Promise<void>) {
  const server = await serveBuiltPage(servedPolicy);
  try {
    await test(server);
  } finally {
    await server.close();
  }
}

describe('the built page in Chromium, preview mode', () => {
  it('loads the WebAssembly engine under the production policy', async () => {
    await withServer(policy, async (server) => {
      const page = await openPage(browser);
      const violations: string[] = [];
      page.on('console', (message) => {
        if (message.text().includes('Content Security Policy')) violations.push(message.text());
      });
      await page.goto(`${server.origin}/index.html`);
      await expect.poll(() => page.evaluate(() => document.documentElement.dataset.engine)).toBe('ready');
      expect(await page.title()).toBe('Quillora - AI SEO & Multi-Channel Script Writer');
      // The shell shows once the library is loaded, which follows the engine.
      await page.getByTestId('sidebar-brand-header').waitFor({ state: 'visible' });
      expect(await page.evaluate(() => window.__QUILLORA_IN_HOST__)).toBeUndefined();
      expect(violations).toEqual([]);
      await page.screenshot({ path: screenshotPath('preview') });
      await page.close();
    });
  });

  it('shows why the engine failed when WebAssembly may not compile', async () => {
    await withServer(policy.replace(" 'wasm-unsafe-eval'", ''), async (server) => {
      const page = await openPage(browser);
      await page.goto(`${server.origin}/index.html`);
      await expect.poll(() => page.evaluate(() => document.documentElement.dataset.engine)).toBe('failed');
      expect(await page.getByRole('alert').textContent()).toMatch(/^Không thể nạp công cụ xử lý nội dung: /);
      await page.close();
    });
  });

  it('runs no inline, string-evaluated or foreign script under the production policy', async () => {
    const foreign = await serveScript('window.foreignRan = true;');
    await withServer(policy, async (server) => {
      const page = await openPage(browser);
      await page.goto(`${server.origin}/index.html`);
      await expect.poll(() => page.evaluate(() => document.documentElement.dataset.engine)).toBe('ready');
      const outcome = await page.evaluate(async (foreignScript) => {
        const blocked: string[] = [];
        document.addEventListener('securitypolicyviolation', (event) => blocked.push(event.violatedDirective));
        const inline = document.createElement('script');
        inline.textContent = 'window.inlineRan = true;';
        const remote = document.createElement('script');
        remote.src = foreignScript;
        document.body.append(inline, remote);
        // A string timer is evaluated code, like eval.
        (setTimeout as unknown as (code: string, delay: number) => void)('window.stringRan = true;', 0);
        await new Promise((resolve) => setTimeout(resolve, 300));
        const marks = window as unknown as Record<string, unknown>;
        return { ran: [marks.inlineRan, marks.stringRan, marks.foreignRan], blocked: blocked.sort() };
      }, `${foreign.origin}/foreign.js`);
      expect(outcome.ran).toEqual([undefined, undefined, undefined]);
      expect(outcome.blocked).toEqual(['script-src', 'script-src-elem', 'script-src-elem']);
      await page.close();
    });
    await foreign.close();
  });
});
