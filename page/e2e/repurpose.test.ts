// The repurposing dialog end to end in Chromium, against a Gemini stand-in on loopback.
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import type { Page } from 'playwright-core';
import { shareBuiltPage } from './browser';
import type { Article } from '../src/model/types';
import { backupOf, makeArticle } from './fixtures';
import { startGeminiStandIn, type GeminiCall, type GeminiReply, type GeminiStandIn } from './geminiStandIn';
import { answerDialogs } from './dialogs';

const built = shareBuiltPage();

const article = (id: string, title: string, content: string) => makeArticle({ id, title, focusKeyword: title.toLowerCase(), content });
const plants = article('art-plants', 'Cây cảnh', '# Cây cảnh\n\nTưới nước hai lần mỗi tuần.');
const fish = article('art-fish', 'Cá cảnh', '# Cá cảnh\n\nThay nước mỗi tuần.');

const rewrite = '# Cây cảnh xanh tốt\n\n## Bí quyết   tưới\nTưới   buổi sáng.';
const videoJson = {
  title: 'Cây xanh 60 giây',
  hook: 'Bạn tưới sai cách?',
  targetDuration: '60 giây',
  scenes: [
    { sceneNumber: 1, timeRange: '0:00 - 0:05', visualCue: 'Cận cảnh chậu cây', voiceover: 'Đây là bí quyết.' },
    { sceneNumber: 2, timeRange: '0:05 - 0:20', visualCue: 'Tay tưới nước', voiceover: 'Tưới vào buổi sáng.' },
  ],
  callToAction: 'Theo dõi ngay!',
  hashtags: ['#caycanh', '#meo'],
};
const post = {
  platform: 'facebook',
  hook: 'Cây nhà bạn héo?',
  body: 'Ba mẹo nhỏ:\n- Tưới sáng\n- Đủ nắng',
  callToAction: 'Bạn tưới mấy lần?',
  hashtags: ['#caycanh'],
};
const letter = {
  subjectLines: ['Cây héo?', 'Ba mẹo', 'Đọc ngay'],
  previewText: 'Mẹo tưới cây',
  greeting: 'Chào bạn,',
  body: 'Tuần này chúng ta nói về tưới cây.',
  callToAction: { buttonText: 'Đọc bài viết', targetUrlHint: '#' },
  signOff: 'Thân ái.',
};

// The newsletter the stand-in writes; a test may swap in a broken one.
let letterAnswer: object = letter;
let videoAnswer = 'prose';
let exhaustFirstKey = true;
function answer(call: GeminiCall): GeminiReply {
  if (call.key === 'KEY-FIRST' && exhaustFirstKey) {
    exhaustFirstKey = false;
    return {
      status: 429,
      body: '{"error":{"code":429,"message":"Resource has been exhausted (e.g. check quota).","status":"RESOURCE_EXHAUSTED"}}',
    };
  }
  if (call.prompt.includes('VIẾT LẠI HOÀN TOÀN')) return { text: rewrite };
  if (call.prompt.includes('KỊCH BẢN VIDEO NGẮN')) {
    if (videoAnswer === 'prose') return { text: 'Mở đầu bằng cảnh chậu cây héo rồi hướng dẫn tưới nước đúng cách.' };
    if (videoAnswer === 'empty')
      return { text: '```json\n{"title":"Rỗng","scenes":[{"sceneNumber":1,"voiceover":"","visualCue":""}]}\n```' };
    return { text: JSON.stringify(videoJson) };
  }
  if (call.prompt.includes('BÀI ĐĂNG MẠNG XÃ HỘI')) return { text: '```json\n' + JSON.stringify(post) + '\n```' };
  return { text: `Đây là email:\n${JSON.stringify(letterAnswer)}\nChúc vui.` };
}

let gemini: GeminiStandIn;
beforeAll(async () => {
  gemini = await startGeminiStandIn(answer);
});
afterAll(() => gemini?.close());

async function openApp(width: number, height: number) {
  const context = await built.browser.newContext({ viewport: { width, height }, permissions: ['clipboard-read', 'clipboard-write'] });
  await context.route(
    (url) => url.hostname !== '127.0.0.1' && url.hostname !== 'localhost' && url.hostname !== 'generativelanguage.googleapis.com',
    (route) => route.abort(),
  );
  const page = await context.newPage();
  await gemini.attach(page);
  const dialogs: string[] = [];
  await answerDialogs(page, ({ message }) => (dialogs.push(message), true));
  await page.goto(`${built.server.origin}/index.html`);
  return { page, dialogs };
}

async function importArticles(page: Page, articles: Article[]) {
  const chooser = page.waitForEvent('filechooser');
  await page.getByTestId('btn-topbar-more').click();
  await page.getByTestId('menu-item-import-backup').click();
  const backup = backupOf(articles);
  await (await chooser).setFiles({ name: 'backup.json', mimeType: 'application/json', buffer: Buffer.from(JSON.stringify(backup)) });
}

async function addKeys(page: Page, keys: string[]) {
  await page.getByTestId('btn-settings').click();
  for (const key of keys) {
    await page.getByTestId('input-new-api-key').fill(key);
    await page.getByTestId('btn-add-api-key').click();
  }
}

async function openArticle(page: Page, id: string) {
  await page.getByTestId('btn-my-articles').click();
  await page.getByTestId(`btn-edit-article-${id}`).click();
}

const clipboard = (page: Page) => page.evaluate(() => navigator.clipboard.readText());
const dialog = (page: Page) => page.getByTestId('modal-multi-channel-repurposing');

describe('the repurposing dialog in Chromium', () => {
  it('makes all four pieces, fails over to the next key, keeps results across articles and applies the rewrite to the active one', async () => {
    const { page, dialogs } = await openApp(1280, 800);
    await addKeys(page, ['KEY-FIRST', 'KEY-SECOND']);
    await page.getByTestId('nav-item-workspace').click();
    await importArticles(page, [plants, fish]);
    await expect.poll(() => dialogs.length).toBe(2);
    await openArticle(page, 'art-plants');

    await page.getByTestId('btn-topbar-repurpose').click();
    await page.getByTestId('rewrite-style-conversational').click();
    await page.getByTestId('btn-do-semantic-rewrite').click();
    await expect
      .poll(() => page.getByTestId('toast-key-rotated').textContent())
      .toContain('Đã tự động chuyển sang API Key #2 dự phòng do Key #1 hết hạn ngạch.');
    const result = page.getByTestId('repurpose-rewrite-result');
    await expect.poll(() => result.textContent()).toContain('Kết quả bài viết mới (12 từ):');
    expect(gemini.calls.map((call) => call.key)).toEqual(['KEY-FIRST', 'KEY-SECOND']);
    expect(gemini.calls[1]!.prompt).toContain('Thân mật, gần gũi như người bạn');
    expect(gemini.calls[1]!.prompt).toContain('Tưới nước hai lần mỗi tuần.');
    await page.getByTestId('btn-copy-rewrite').click();
    expect(await clipboard(page)).toBe(rewrite);
    expect(await page.getByTestId('btn-copy-rewrite').textContent()).toBe('Đã sao chép');

    await page.getByTestId('tab-repurpose-tiktok').click();
    await page.getByTestId('btn-do-video-script').click();
    await expect.poll(() => page.getByTestId('video-scene').count()).toBe(1);
    expect(await page.getByTestId('video-scene').textContent()).toContain(
      '"Mở đầu bằng cảnh chậu cây héo rồi hướng dẫn tưới nước đúng cách."',
    );
    videoAnswer = 'json';
    await page.getByTestId('video-duration-90').click();
    await page.getByTestId('btn-do-video-script').click();
    await expect.poll(() => page.getByTestId('video-scene').count()).toBe(2);
    expect(gemini.calls.at(-1)!.prompt).toContain('khoảng 90 giây');
    expect(await page.getByTestId('repurpose-video-result').textContent()).toContain('🎬 Tiêu đề Video: Cây xanh 60 giây');
    await page.getByTestId('btn-copy-video').click();
    expect(JSON.parse(await clipboard(page))).toEqual(videoJson);
    videoAnswer = 'empty';
    await page.getByTestId('btn-do-video-script').click();
    await expect.poll(() => dialogs.at(-1)).toBe('Lỗi tạo kịch bản video: AI chưa trả về nội dung. Vui lòng thử lại.');
    expect(await page.getByTestId('video-scene').count()).toBe(2);
    videoAnswer = 'json';

    await page.getByTestId('tab-repurpose-social').click();
    await page.getByTestId('btn-do-social-post').click();
    await page.getByTestId('repurpose-social-result').waitFor();
    await page.getByTestId('btn-copy-social').click();
    expect(await clipboard(page)).toBe('Cây nhà bạn héo?\n\nBa mẹo nhỏ:\n- Tưới sáng\n- Đủ nắng\n\n👉 Bạn tưới mấy lần?\n\n#caycanh');

    await page.getByTestId('tab-repurpose-email').click();
    await page.getByTestId('btn-do-email-newsletter').click();
    await page.getByTestId('repurpose-email-result').waitFor();
    expect(await page.getByTestId('repurpose-email-result').textContent()).toContain('1. Cây héo?2. Ba mẹo3. Đọc ngay');
    await page.getByTestId('btn-copy-email').click();
    expect(await clipboard(page)).toBe('Chào bạn,\n\nTuần này chúng ta nói về tưới cây.\n\n👉 Đọc bài viết\n\nThân ái.');

    // Closed, another article opened: everything is still there, and applying changes that article.
    await page.getByTestId('btn-close-repurposing-modal').click();
    await openArticle(page, 'art-fish');
    await page.getByTestId('btn-topbar-more').click();
    await page.getByTestId('menu-item-repurpose').click();
    expect(await page.getByTestId('tab-repurpose-email').getAttribute('aria-selected')).toBe('true');
    await page.getByTestId('tab-repurpose-rewrite').click();
    expect(await page.getByTestId('rewrite-style-conversational').getAttribute('aria-pressed')).toBe('true');
    await page.getByTestId('btn-apply-rewritten-content').click();
    await page.getByTestId('repurpose-applied').waitFor();
    await page.getByTestId('btn-close-repurposing-modal').click();
    await expect.poll(() => page.getByTestId('editor-content').textContent()).toContain('Cây cảnh xanh tốt');
    expect(await page.getByTestId('input-article-title').inputValue()).toBe('Cá cảnh');
    await expect.poll(() => page.getByTestId('save-status').textContent()).toBe('Đã lưu');
    await openArticle(page, 'art-plants');
    await expect.poll(() => page.getByTestId('editor-content').textContent()).toContain('Tưới nước hai lần mỗi tuần.');
    await page.context().close();
  });

  it('refuses a blank article and a long one through the relay with the tab prefix', async () => {
    const { page, dialogs } = await openApp(1280, 800);
    await page.route('**/api/v1/client/ai/chat', (route) =>
      route.fulfill({
        contentType: 'application/json',
        body: JSON.stringify({ success: true, text: 'ok', usage: { aiQuotaUsd: 2, aiUsedUsd: 0.5 } }),
      }),
    );
    await importArticles(page, [article('art-blank', 'Trống', '   '), article('art-long', 'Dài', `# Dài\n\n${'chữ '.repeat(5000)}`)]);
    await expect.poll(() => dialogs.length).toBe(2);
    await openArticle(page, 'art-blank');
    await page.getByTestId('btn-topbar-repurpose').click();
    await page.getByTestId('tab-repurpose-social').click();
    await page.getByTestId('btn-do-social-post').click();
    await expect.poll(() => dialogs.at(-1)).toBe('Bài viết chưa có nội dung để tạo bài đăng mạng xã hội.');
    await page.getByTestId('btn-close-repurposing-modal').click();

    await page.getByTestId('btn-settings').click();
    await page.getByTestId('ai-provider-talvera').click();
    await page.getByTestId('input-talvera-session').fill('e2e-session-credential');
    await page.getByTestId('input-talvera-quota').fill('2');
    await page.getByTestId('input-talvera-used').fill('0,5');
    await page.getByTestId('btn-connect-talvera').click();
    await page.getByTestId('talvera-budget').waitFor();
    await openArticle(page, 'art-long');
    await page.getByTestId('btn-topbar-repurpose').click();
    await page.getByTestId('tab-repurpose-email').click();
    const before = gemini.calls.length;
    await page.getByTestId('btn-do-email-newsletter').click();
    await expect
      .poll(() => dialogs.at(-1))
      .toBe('Lỗi tạo email: Yêu cầu AI vượt 16.384 ký tự. Hãy rút gọn nội dung trước khi chuyển đổi đa kênh.');
    expect(gemini.calls.length).toBe(before);
    await page.context().close();
  });

  // An object where the greeting's text belongs: the program keeps it out of the text,
  // or the dialog shows its failure in place; never does the window go blank.
  it('keeps the window working when the AI gives an object for a greeting', async () => {
    exhaustFirstKey = false;
    letterAnswer = { ...letter, greeting: { text: 'Chào bạn,', tone: 'thân mật' } };
    const { page, dialogs } = await openApp(1280, 800);
    await addKeys(page, ['KEY-OBJECT']);
    await page.getByTestId('nav-item-workspace').click();
    await importArticles(page, [plants]);
    await expect.poll(() => dialogs.length).toBe(2);
    await openArticle(page, 'art-plants');
    await page.getByTestId('btn-topbar-repurpose').click();
    await page.getByTestId('tab-repurpose-email').click();
    await page.getByTestId('btn-do-email-newsletter').click();
    const failed = page.getByTestId('view-failed');
    const result = page.getByTestId('repurpose-email-result');
    await expect.poll(async () => (await failed.count()) + (await result.count())).toBe(1);
    await page.screenshot({ path: '/tmp/shots/repurpose-object-greeting.png' });
    if ((await failed.count()) === 1) {
      expect(await failed.textContent()).toContain('Phần này gặp lỗi nên không hiển thị được.');
      await page.getByTestId('btn-view-close').click();
      expect(await dialog(page).count()).toBe(0);
    } else {
      expect(await result.textContent()).not.toContain('[object Object]');
      await page.getByTestId('btn-close-repurposing-modal').click();
    }
    // The rest of the window was there all along and still answers.
    await page.getByTestId('input-article-title').fill('Cây cảnh trong nhà');
    await expect.poll(() => page.getByTestId('save-status').textContent()).toBe('Đã lưu');
    await page.getByTestId('btn-my-articles').click();
    await expect.poll(() => page.getByTestId('btn-edit-article-art-plants').count()).toBe(1);
    letterAnswer = letter;
    await page.context().close();
  });

  it.each<['vi' | 'en', number, number]>([
    ['vi', 1280, 800],
    ['vi', 960, 640],
    ['en', 1280, 800],
    ['en', 960, 640],
  ])('shows each tab with a result in %s at %d×%d', async (language, width, height) => {
    exhaustFirstKey = false;
    videoAnswer = 'json';
    const { page, dialogs } = await openApp(width, height);
    await addKeys(page, ['KEY-SHOTS']);
    if (language === 'en') {
      await page.getByTestId('tab-language-config').click();
      await page.getByTestId('lang-option-en').click();
    }
    await page.getByTestId('nav-item-workspace').click();
    await importArticles(page, [plants]);
    await expect.poll(() => dialogs.length).toBe(2);
    await openArticle(page, 'art-plants');
    await page.getByTestId('btn-topbar-repurpose').click();
    const tabs: Array<[string, string, string]> = [
      ['rewrite', 'btn-do-semantic-rewrite', 'repurpose-rewrite-result'],
      ['tiktok', 'btn-do-video-script', 'repurpose-video-result'],
      ['social', 'btn-do-social-post', 'repurpose-social-result'],
      ['email', 'btn-do-email-newsletter', 'repurpose-email-result'],
    ];
    for (const [tab, button, shown] of tabs) {
      await page.getByTestId(`tab-repurpose-${tab}`).click();
      await page.getByTestId(button).click();
      await page.getByTestId(shown).waitFor();
      await page.screenshot({ path: `/tmp/shots/repurpose-${tab}-${language}-${width}x${height}.png` });
    }
    expect(await dialog(page).getAttribute('aria-label')).toBe(
      language === 'en' ? 'AI Multi-Channel Repurposing & Scripts' : 'Biến Tấu & Kịch Bản Đa Kênh AI',
    );
    await page.context().close();
  });
});
