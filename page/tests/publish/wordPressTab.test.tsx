// @vitest-environment jsdom
import { afterEach, beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';
import { WordPressTab } from '../../src/pages/settings/WordPressTab';
import { runTarget } from '../../src/publish/runTarget';
import { wordpressTarget } from '../../src/publish/wordpress';
import { settingsStore } from '../../src/settings/settingsStore';
import { answerBox, click, render, settle, type } from '../pages/render';

vi.mock('../../src/publish/runTarget', () => ({ runTarget: vi.fn() }));
const connectionTest = vi.mocked(runTarget);
const stored = { siteUrl: 'https://old.example', username: 'an', applicationPassword: 'pw' };

beforeAll(() => settingsStore.initialize());
beforeEach(() => settingsStore.save('wordpress', stored));
afterEach(() => vi.restoreAllMocks());

function fill(view: ReturnType<typeof render>, siteUrl: string) {
  type(view.get('input-wp-url'), siteUrl);
  type(view.get('input-wp-user'), 'binh');
  type(view.get('input-wp-app-pass'), 'abcd efgh ijkl mnop');
}

describe('WordPressTab', () => {
  it('asks for every field and runs no test without them', async () => {
    const view = render(<WordPressTab />);
    type(view.get('input-wp-user'), '');
    await click(view.get('btn-test-wordpress'));
    expect(view.get('wordpress-result').textContent).toBe('Vui lòng điền đầy đủ URL, Username và Application Password.');
    expect(connectionTest).not.toHaveBeenCalled();
  });

  it.each<[string, boolean, string]>([
    ['stores the connection after a successful test', true, 'https://new.example'],
    ['stores nothing after a failed test', false, stored.siteUrl],
  ])('%s', async (_label, success, siteUrl) => {
    connectionTest.mockResolvedValue({
      success,
      message: success
        ? { code: 'publish.wordpressConnected', params: { account: 'Bình' } }
        : { code: 'publish.wordpressAuthFailed', params: { status: '401', detail: 'sai' } },
    });
    const view = render(<WordPressTab />);
    fill(view, 'https://new.example');
    await click(view.get('btn-test-wordpress'));
    await settle();
    expect(connectionTest).toHaveBeenCalledWith(wordpressTarget, {
      siteUrl: 'https://new.example',
      username: 'binh',
      applicationPassword: 'abcd efgh ijkl mnop',
    });
    expect(settingsStore.get('wordpress')?.siteUrl).toBe(siteUrl);
  });

  it('saves without a test or a check, and confirms it', async () => {
    const view = render(<WordPressTab />);
    type(view.get('input-wp-url'), '');
    await click(view.get('btn-save-wordpress'));
    await settle();
    expect(settingsStore.get('wordpress')).toEqual({ ...stored, siteUrl: '' });
    expect(await answerBox()).toBe('Đã lưu cấu hình WordPress thành công!');
  });
});
