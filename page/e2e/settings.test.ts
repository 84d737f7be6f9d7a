import { describe, expect, it } from 'vitest';
import type { Page, Route } from 'playwright-core';
import { openPage, screenshotPath, shareBuiltPage } from './browser';
import { clippedTexts } from './layout';
import { answerDialogs } from './dialogs';

const built = shareBuiltPage();

const firstKey = 'AIzaE2E-first-key-0001';
const secondKey = 'AIzaE2E-second-key-0002';

// Stands in for the Gemini service: the model list, and a key test that accepts only the first key.
async function geminiStandIn(route: Route) {
  const request = route.request();
  if (request.url().endsWith('/v1beta/models')) {
    const models = [
      { name: 'models/gemini-e2e-flash', displayName: 'E2E Flash', supportedGenerationMethods: ['generateContent'] },
      { name: 'models/text-embedding-e2e', supportedGenerationMethods: ['embedContent'] },
    ];
    await route.fulfill({ contentType: 'application/json', body: JSON.stringify({ models }) });
    return;
  }
  const key = request.headers()['x-goog-api-key'];
  if (key === firstKey) await route.fulfill({ contentType: 'application/json', body: '{"candidates":[]}' });
  else await route.fulfill({ status: 400, contentType: 'application/json', body: `{"error":"API key ${key} not valid"}` });
}

async function openSettings(page: Page) {
  await page.goto(`${built.server.origin}/index.html`);
  await page.getByTestId('btn-settings').click();
  await page.getByTestId('page-settings').waitFor();
}

describe('the settings page in preview mode', () => {
  it('manages the key pool, tests keys and scans the models a key may use', async () => {
    const page = await openPage(built.browser);
    await page.route('https://generativelanguage.googleapis.com/**', geminiStandIn);
    await openSettings(page);
    for (const key of [firstKey, secondKey]) {
      await page.getByTestId('input-new-api-key').fill(key);
      await page.getByTestId('btn-add-api-key').click();
    }
    expect(await page.getByTestId('key-mask-0').textContent()).toBe('••••••••0001');
    expect(await page.getByTestId('key-mask-1').textContent()).toBe('••••••••0002');
    expect(await page.content()).not.toContain(firstKey);

    await page.getByTestId('btn-test-key-0').click();
    await page.getByTestId('btn-test-key-1').click();
    await expect.poll(() => page.getByTestId('key-test-result-0').textContent()).toBe('Hoạt động tốt! API đã phản hồi thành công.');
    await expect.poll(() => page.getByTestId('key-test-result-1').textContent()).toBe('Lỗi (400): {"error":"API key [ẩn] not valid"}');

    await page.getByTestId('btn-set-active-key-1').click();
    await expect.poll(() => page.getByTestId('key-row-1').textContent()).toContain('Đang dùng');
    await page.getByTestId('btn-scan-models').click();
    await expect
      .poll(() => page.getByTestId('scan-models-message').textContent())
      .toBe('Tìm thấy 1 mô hình được cấp phép cho API Key này!');
    expect(await page.getByTestId('model-card-gemini-e2e-flash').getAttribute('aria-pressed')).toBe('true');
    expect(await page.getByTestId('model-card-gemini-2.5-pro').count()).toBe(0);
    await page.screenshot({ path: screenshotPath(`settings-keys`) });

    // Preview mode keeps keys in page memory only: nothing in Web Storage, nothing after a reload.
    expect(await page.evaluate(() => JSON.stringify({ ...localStorage }) + JSON.stringify({ ...sessionStorage }))).not.toContain(
      'AIzaE2E',
    );
    await page.reload();
    await page.getByTestId('btn-settings').click();
    await page.getByTestId('empty-key-pool').waitFor();
    expect(await page.getByTestId('secret-storage-note').textContent()).toBe(
      'Chế độ xem trước: API key và mật khẩu chỉ được giữ trong phiên đang mở. Bạn cần nhập lại khi mở phiên mới.',
    );
    await page.close();
  });

  it('switches the whole interface to English at once', async () => {
    const page = await openPage(built.browser);
    await openSettings(page);
    await page.getByTestId('tab-language-config').click();
    await page.getByTestId('lang-option-en').click();
    await expect.poll(() => page.getByTestId('btn-settings').textContent()).toContain('Settings');
    expect(await page.getByTestId('tab-data-config').textContent()).toBe('Data & Backup');
    expect(await page.getByTestId('nav-item-workspace').textContent()).toContain('Editor Workspace');
    expect(await page.getByTestId('data-article-count').textContent()).toMatch(/^\d+ articles?$/);
    await page.close();
  });

  it('backs up, restores from a file and resets to the guide article', async () => {
    const page = await openPage(built.browser);
    const dialogs: string[] = [];
    await answerDialogs(page, ({ message }) => (dialogs.push(message), true));
    await openSettings(page);
    await page.getByTestId('tab-data-config').click();
    expect(await page.getByTestId('data-article-count').textContent()).toBe('1 bài viết');
    expect(await page.getByTestId('data-size-estimate').textContent()).toMatch(/^\d+\.\d\d KB$/);

    const download = page.waitForEvent('download');
    await page.getByTestId('btn-settings-export-json').click();
    const backup = JSON.parse(await streamText(await (await download).createReadStream()));
    expect(backup.articleCount).toBe(1);

    const imported = { ...backup, articles: [{ ...backup.articles[0], id: 'e2e-imported', title: 'Bài nhập từ file' }] };
    for (let round = 0; round < 2; round += 1) {
      const chooser = page.waitForEvent('filechooser');
      await page.getByTestId('btn-settings-import-json').click();
      await (
        await chooser
      ).setFiles({ name: 'backup.json', mimeType: 'application/json', buffer: Buffer.from(JSON.stringify(imported)) });
      await expect.poll(() => dialogs.length).toBe(2 * (round + 1));
    }
    await expect.poll(() => page.getByTestId('data-article-count').textContent()).toBe('2 bài viết');

    await page.getByTestId('btn-reset-demo').click();
    await expect.poll(() => page.getByTestId('data-article-count').textContent()).toBe('1 bài viết');
    expect(dialogs).toContain(
      'Bạn có chắc chắn muốn đặt lại dữ liệu về bài viết mẫu hướng dẫn không? Dữ liệu hiện tại sẽ bị thay thế.',
    );
    await page.close();
  });

  it('connects an AI Talvera session and tests it through the relay', async () => {
    const page = await openPage(built.browser);
    const sent: Array<{ authorization?: string; prompt: string }> = [];
    await page.route('**/api/v1/client/ai/chat', async (route) => {
      sent.push({ authorization: route.request().headers().authorization, prompt: JSON.parse(route.request().postData()!).prompt });
      await route.fulfill({
        contentType: 'application/json',
        body: JSON.stringify({ success: true, text: 'Kết nối AI Talvera thành công.', usage: { aiQuotaUsd: 2, aiUsedUsd: 0.75 } }),
      });
    });
    await openSettings(page);
    await page.getByTestId('ai-provider-talvera').click();
    await page.getByTestId('talvera-no-budget').waitFor();
    expect(await page.getByTestId('tab-gemini-config').textContent()).toBe('AI Talvera');
    await page.getByTestId('input-talvera-session').fill('e2e-session-credential');
    await page.getByTestId('input-talvera-quota').fill('2');
    await page.getByTestId('input-talvera-used').fill('0,5');
    await page.getByTestId('btn-connect-talvera').click();
    await expect.poll(() => page.getByTestId('talvera-budget').textContent()).toBe('Quota$2.0000Đã dùng$0.5000Còn lại$1.5000');

    await page.getByTestId('check-talvera-ai').click();
    await expect.poll(() => page.getByTestId('talvera-ai-status').textContent()).toBe('Kết nối AI Talvera thành công.');
    await expect.poll(() => page.getByTestId('talvera-budget').textContent()).toBe('Quota$2.0000Đã dùng$0.7500Còn lại$1.2500');
    expect(sent).toEqual([
      { authorization: 'Bearer e2e-session-credential', prompt: 'Trả lời ngắn gọn bằng tiếng Việt: Kết nối AI Talvera thành công.' },
    ]);
    expect(await page.content()).not.toContain('e2e-session-credential');
    await page.screenshot({ path: screenshotPath(`settings-talvera`) });

    await page.getByTestId('ai-provider-standalone').click();
    await page.getByTestId('key-pool-card').waitFor();
    await page.close();
  });

  it('keeps every text inside its box on each tab, in both languages, at 960×640 and 1280×800', async () => {
    const page = await openPage(built.browser);
    await page.emulateMedia({ reducedMotion: 'reduce' });
    await openSettings(page);
    const tabs = ['gemini', 'language', 'wordpress', 'data'];
    for (const language of ['vi', 'en']) {
      await page.getByTestId('tab-language-config').click();
      await page.getByTestId(`lang-option-${language}`).click();
      for (const [width, height] of [
        [960, 640],
        [1280, 800],
      ] as const) {
        await page.setViewportSize({ width, height });
        for (const tab of tabs) {
          await page.getByTestId(`tab-${tab}-config`).click();
          expect(await clippedTexts(page, 'page-settings', { vertical: true }), `${tab} ${language} ${width}`).toEqual([]);
          await page.screenshot({ path: screenshotPath(`settings-${tab}-${language}-${width}`) });
        }
      }
    }
    await page.close();
  });
});

async function streamText(stream: NodeJS.ReadableStream): Promise<string> {
  const chunks: Buffer[] = [];
  for await (const chunk of stream) chunks.push(Buffer.from(chunk as Buffer));
  return Buffer.concat(chunks).toString('utf8');
}
