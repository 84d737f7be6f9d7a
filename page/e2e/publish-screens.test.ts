// The publish dialog and the Settings WordPress tab at the two window sizes the
// program opens with, in both languages: every text stays inside its box.
import { copyFileSync, mkdirSync } from 'node:fs';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import type { Page } from 'playwright-core';
import { screenshotPath, shareBuiltPage } from './browser';
import { clippedTexts } from './layout';
import { openPublishingContext, startWebhookReceiver, type StandIn } from './publish-stand-ins';

const built = shareBuiltPage();
let hook: StandIn;
beforeAll(async () => {
  hook = await startWebhookReceiver();
  hook.cors = true;
});
afterAll(() => hook?.close());

async function shoot(page: Page, name: string, rootTestId: string) {
  expect(await clippedTexts(page, rootTestId), name).toEqual([]);
  const path = screenshotPath(`publish-${name}`);
  await page.screenshot({ path });
  if (process.env.QUILLORA_SHOTS) {
    mkdirSync(process.env.QUILLORA_SHOTS, { recursive: true });
    copyFileSync(path, `${process.env.QUILLORA_SHOTS}/publish-${name}.png`);
  }
}

describe.each([
  [960, 640],
  [1280, 800],
])('publishing screens at %i × %i', (width, height) => {
  it.each(['vi', 'en'])('in %s', async (language) => {
    const context = await openPublishingContext(built.browser, { width, height });
    const page = await context.newPage();
    await page.goto(`${built.server.origin}/index.html`);
    await page.getByTestId('btn-settings').click();
    if (language === 'en') {
      await page.getByTestId('tab-language-config').click();
      await page.getByTestId('lang-option-en').click();
    }
    const size = `${width}x${height}-${language}`;
    await page.getByTestId('tab-wordpress-config').click();
    await page.getByTestId('input-wp-url').fill('http://blog.example');
    await page.getByTestId('input-wp-user').fill('admin');
    await page.getByTestId('input-wp-app-pass').fill('abcd efgh ijkl mnop');
    await page.getByTestId('btn-test-wordpress').click();
    await page.getByTestId('wordpress-result').waitFor();
    await shoot(page, `settings-wordpress-${size}`, 'page-settings');

    await page.getByTestId('nav-item-workspace').click();
    await page.getByTestId('btn-topbar-publish').click();
    for (const target of ['wordpress', 'haravan', 'webhook']) {
      await page.getByTestId(`tab-platform-${target}`).click();
      await shoot(page, `${target}-${size}`, 'modal-multi-channel-publish');
    }
    await page.getByTestId('input-webhook-url').fill(`${hook.origin}/hook`);
    await page.getByTestId('btn-do-publish').click();
    await page.getByTestId('publish-result-link').waitFor();
    await shoot(page, `success-${size}`, 'modal-multi-channel-publish');

    await page.getByTestId('tab-platform-wordpress').click();
    await page.getByTestId('input-wp-url').fill('http://blog.example');
    await page.getByTestId('input-wp-user').fill('admin');
    await page.getByTestId('input-wp-pass').fill('abcd efgh ijkl mnop');
    await page.getByTestId('btn-test-cms-connection').click();
    await page.getByTestId('publish-result-box').waitFor();
    await shoot(page, `failure-${size}`, 'modal-multi-channel-publish');
    await context.close();
  });
});
