// @vitest-environment jsdom
import { afterEach, beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';
import { loadEngine } from '../../src/engine';
import { LanguageProvider } from '../../src/i18n/language';
import type { Article, Language } from '../../src/model/types';
import { PublishModal } from '../../src/publish/PublishModal';
import { publishRequestOf } from '../../src/publish/publishRequestOf';
import { runTarget } from '../../src/publish/runTarget';
import { settingsStore } from '../../src/settings/settingsStore';
import { answerBox, buttonByText, click, render, settle, shownBox, type } from '../pages/render';

vi.mock('../../src/publish/runTarget', () => ({ runTarget: vi.fn() }));
const target = vi.mocked(runTarget);

const article = (patch: Partial<Article> = {}): Article =>
  ({
    id: 'a1',
    title: 'A < B & C',
    metaDescription: 'Mô tả',
    focusKeyword: 'cà phê',
    lsiKeywords: [],
    contentType: 'blog',
    content: '# Tiêu đề\n\nĐoạn một hai ba',
    ...patch,
  }) as Article;

const wordpress = { siteUrl: 'https://blog.example', username: 'an', applicationPassword: 'abcd efgh' };

beforeAll(() => Promise.all([settingsStore.initialize(), loadEngine()]));
beforeEach(async () => {
  target.mockReset();
  await settingsStore.save('wordpress', wordpress);
  await settingsStore.save('haravan', { shopDomain: '', accessToken: '', blogId: '' });
  await settingsStore.save('webhook', { webhookUrl: '', secretToken: '' });
});
afterEach(() => vi.restoreAllMocks());

function dialog(
  props: { open?: boolean; article?: Article; language?: Language; onPublished?: (id: string, url: string) => void } = {},
) {
  const element = (next: typeof props) => (
    <LanguageProvider language={next.language ?? 'vi'}>
      <PublishModal
        open={next.open ?? true}
        onClose={() => undefined}
        article={'article' in next ? next.article : article()}
        onPublished={next.onPublished}
      />
    </LanguageProvider>
  );
  const view = render(element(props));
  return { ...view, show: (next: typeof props) => view.rerender(element(next)) };
}

describe('PublishModal', () => {
  it('shows the article summary and the stored connection', () => {
    const view = dialog();
    expect(view.get('modal-multi-channel-publish').textContent).toContain('Từ khóa chính: #cà phê • Độ dài: 7 từ');
    expect((view.get('input-wp-url') as HTMLInputElement).value).toBe('https://blog.example');
    expect((view.get('input-wp-pass') as HTMLInputElement).type).toBe('password');
  });

  it.each<[string, 'wordpress' | 'haravan' | 'webhook']>([
    ['WordPress', 'wordpress'],
    ['Haravan', 'haravan'],
    ['webhook', 'webhook'],
  ])('refuses a blank body on the %s tab and sends nothing', async (_label, platform) => {
    const view = dialog({ article: article({ content: ' \n\t ' }) });
    await click(view.get(`tab-platform-${platform}`));
    await click(view.get('btn-do-publish'));
    expect(await answerBox()).toBe('Bài viết chưa có nội dung văn bản để xuất bản. Hãy cho AI viết bài hoặc soạn thảo trước.');
    expect(shownBox()).toBeNull();
    expect(target).not.toHaveBeenCalled();
  });

  it.each<[string, 'haravan' | 'webhook', string, string]>([
    [
      'Haravan',
      'haravan',
      'Vui lòng điền tên miền cửa hàng (Shop Domain) và Access Token của Haravan.',
      'Vui lòng điền đầy đủ thông tin cửa hàng Haravan.',
    ],
    ['webhook', 'webhook', 'Vui lòng nhập URL Webhook (LadiPage, CRM, v.v.).', 'Vui lòng điền URL Webhook.'],
  ])('alerts on missing %s fields for a test and a publish, sending nothing', async (_label, platform, forTest, forPublish) => {
    const view = dialog();
    await click(view.get(`tab-platform-${platform}`));
    await click(view.get('btn-test-cms-connection'));
    expect(await answerBox()).toBe(forTest);
    await click(view.get('btn-do-publish'));
    expect(await answerBox()).toBe(forPublish);
    expect(target).not.toHaveBeenCalled();
    expect((view.get('btn-do-publish') as HTMLButtonElement).disabled).toBe(false);
  });

  it('saves the typed address before a test, even when the test then fails', async () => {
    target.mockResolvedValue({
      platform: 'wordpress',
      success: false,
      message: { code: 'publish.wordpressAuthFailed', params: { status: '401', detail: 'sai' } },
    });
    const view = dialog();
    type(view.get('input-wp-url'), 'https://new.example');
    await click(view.get('btn-test-cms-connection'));
    await settle();
    expect(settingsStore.get('wordpress')?.siteUrl).toBe('https://new.example');
    expect(view.get('publish-result-box').textContent).toContain('Thao tác không thành công');
    expect(view.get('publish-result-box').textContent).toContain('Lỗi xác thực WordPress (401): sai');
  });

  it.each<[string, 'wordpress' | 'haravan' | 'webhook', boolean, string | undefined]>([
    ['a WordPress post', 'wordpress', true, 'https://blog.example/?p=42'],
    ['a shop article', 'haravan', true, 'https://shop.example/blogs/all/ca-phe'],
    ["a webhook's landing page, which is not the article's address", 'webhook', true, undefined],
    ['a failed publish', 'wordpress', false, undefined],
  ])('remembers the address of %s as the article’s published address', async (_label, platform, success, remembered) => {
    await settingsStore.save('haravan', { shopDomain: 'shop', accessToken: 'tok', blogId: '' });
    await settingsStore.save('webhook', { webhookUrl: 'https://hooks.example/in', secretToken: '' });
    const postUrl =
      platform === 'haravan'
        ? 'https://shop.example/blogs/all/ca-phe'
        : platform === 'webhook'
          ? 'https://hooks.example/landing/1'
          : 'https://blog.example/?p=42';
    target.mockResolvedValue({ platform, success, postUrl, message: { code: 'publish.wordpressNoAccount' } });
    const onPublished = vi.fn();
    const view = dialog({ onPublished });
    await click(view.get(`tab-platform-${platform}`));
    await click(view.get('btn-do-publish'));
    await settle();
    expect(onPublished.mock.calls).toEqual(remembered ? [['a1', remembered]] : []);
  });

  it('shows a thrown error behind the publish prefix', async () => {
    target.mockRejectedValue(new Error('Tên người dùng có ký tự ngoài Latin-1.'));
    const view = dialog();
    await click(view.get('btn-do-publish'));
    await settle();
    expect(view.get('publish-result-box').textContent).toContain(
      'Lỗi trong quá trình xuất bản: Tên người dùng có ký tự ngoài Latin-1.',
    );
  });

  it('keeps target, status and last result across closing, other articles and reopening; a tab change clears the result', async () => {
    target.mockResolvedValue({
      platform: 'wordpress',
      success: true,
      postId: 9,
      postUrl: 'https://blog.example/?p=9',
      message: { code: 'publish.wordpressPublished', params: { status: 'PUBLISH', id: '9' } },
    });
    const view = dialog();
    await click(view.get('btn-status-publish'));
    await click(view.get('btn-do-publish'));
    await settle();
    const [, , request] = target.mock.calls[0]!;
    expect(request).toMatchObject({ title: 'A < B & C', status: 'publish' });
    const link = view.get('publish-result-link') as HTMLAnchorElement;
    expect([link.href, link.target, link.rel]).toEqual(['https://blog.example/?p=9', '_blank', 'noopener noreferrer']);

    await settingsStore.save('wordpress', { ...wordpress, username: 'binh' });
    view.show({ open: false });
    expect(view.query('modal-multi-channel-publish')).toBeNull();
    view.show({ open: true, article: article({ id: 'a2', title: 'Khác' }) });
    await settle();
    expect(view.get('publish-result-box').textContent).toContain('Thành công!');
    expect(view.get('btn-status-publish').getAttribute('aria-pressed')).toBe('true');
    expect((view.get('input-wp-user') as HTMLInputElement).value).toBe('binh');

    await click(view.get('tab-platform-haravan'));
    expect(view.query('publish-result-box')).toBeNull();
  });

  it('reads its labels and the results in English', async () => {
    target.mockResolvedValue({
      platform: 'wordpress',
      success: false,
      message: { code: 'publish.httpsRequired' },
    });
    const view = dialog({ language: 'en' });
    await click(view.get('btn-test-cms-connection'));
    await settle();
    expect(buttonByText(view.container, 'Publish now')).toBeDefined();
    expect(view.get('publish-result-box').textContent).not.toContain('Kết nối chứa');
  });
});

describe('publishRequestOf', () => {
  it.each<[string, Partial<Article>, string]>([
    ['its title', {}, 'A < B & C'],
    ['its focus keyword without a title', { title: '' }, 'cà phê'],
    ['the fallback without both', { title: '', focusKeyword: '' }, 'Bài viết từ Quillora'],
  ])('names the post after %s', (_label, patch, title) => {
    expect(publishRequestOf(article(patch), 'draft').title).toBe(title);
  });

  it('sends the LSI keywords as tags only when there are some', () => {
    expect(publishRequestOf(article(), 'draft')).not.toHaveProperty('tags');
    expect(publishRequestOf(article({ lsiKeywords: ['a', 'b'] }), 'publish')).toMatchObject({ tags: ['a', 'b'], status: 'publish' });
  });
});
