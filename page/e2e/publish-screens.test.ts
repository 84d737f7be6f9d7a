// The publish dialog and the Settings WordPress tab at the two window sizes the
// program opens with, in both languages: every text stays inside its box.
import { afterAll, beforeAll, describe, it } from 'vitest';
import { chooseLanguage, shareBuiltPage } from './browser';
import { shootUnclipped } from './fixtures';
import { openPublishingContext, startWebhookReceiver, type StandIn } from './publish-stand-ins';

const built = shareBuiltPage();
let hook: StandIn;
beforeAll(async () => {
  hook = await startWebhookReceiver();
  hook.cors = true;
});
afterAll(() => hook?.close());

describe.each([
  [960, 640],
  [1280, 800],
])('publishing screens at %i × %i', (width, height) => {
  it.each(['vi', 'en'])('in %s', async (language) => {
    const context = await openPublishingContext(built.browser, { width, height });
    const page = await context.newPage();
    await page.goto(`${built.server.origin}/index.html`);
    await chooseLanguage(page, language);
    const size = `${width}x${height}-${language}`;
    await page.getByTestId('tab-wordpress-config').click();
    await page.getByTestId('input-wp-url').fill('http://blog.example');
    await page.getByTestId('input-wp-user').fill('admin');
    await page.getByTestId('input-wp-app-pass').fill('abcd efgh ijkl mnop');
    await page.getByTestId('btn-test-wordpress').click();
    await page.getByTestId('wordpress-result').waitFor();
    await shootUnclipped(page, `publish-settings-wordpress-${size}`, 'page-settings');

    await page.getByTestId('nav-item-workspace').click();
    await page.getByTestId('btn-topbar-publish').click();
    for (const target of ['wordpress', 'haravan', 'webhook']) {
      await page.getByTestId(`tab-platform-${target}`).click();
      await shootUnclipped(page, `publish-${target}-${size}`, 'modal-multi-channel-publish');
    }
    await page.getByTestId('input-webhook-url').fill(`${hook.origin}/hook`);
    await page.getByTestId('btn-do-publish').click();
    await page.getByTestId('publish-result-link').waitFor();
    await shootUnclipped(page, `publish-success-${size}`, 'modal-multi-channel-publish');

    await page.getByTestId('tab-platform-wordpress').click();
    await page.getByTestId('input-wp-url').fill('http://blog.example');
    await page.getByTestId('input-wp-user').fill('admin');
    await page.getByTestId('input-wp-pass').fill('abcd efgh ijkl mnop');
    await page.getByTestId('btn-test-cms-connection').click();
    await page.getByTestId('publish-result-box').waitFor();
    await shootUnclipped(page, `publish-failure-${size}`, 'modal-multi-channel-publish');
    await context.close();
  });
});
