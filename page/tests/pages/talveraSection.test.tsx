// @vitest-environment jsdom
import { afterEach, beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';
import { loadEngine } from '../../src/engine';
import { SettingsPage } from '../../src/pages/settings/SettingsPage';
import { settingsStore } from '../../src/settings/settingsStore';
import type { RelaySettings } from '../../src/host/vaultTypes';
import { LanguageProvider } from '../../src/i18n/language';
import type { AppSettings } from '../../src/model/types';
import { click, render, settle, type } from './render';

const settings: AppSettings = {
  geminiApiKey: 'AIzaFirst-0001',
  geminiApiKeys: ['AIzaFirst-0001'],
  activeKeyIndex: 0,
  geminiModel: 'gemini-2.5-pro',
  autoSave: true,
  language: 'vi',
};
const token = 'relay-session-CANARY';
const budget = { aiQuotaUsd: 5, aiUsedUsd: 1.25, aiRemainingUsd: 3.75, ocrReservationUsd: 0.5 };
const fetchMock = vi.fn();

beforeAll(() => Promise.all([settingsStore.initialize(), loadEngine()]));

beforeEach(() => {
  fetchMock.mockReset();
  vi.stubGlobal('fetch', fetchMock);
});

afterEach(() => vi.unstubAllGlobals());

async function renderWithRelay(relay: RelaySettings, language: AppSettings['language'] = 'vi') {
  await settingsStore.save('relay', relay);
  const onSaveSettings = vi.fn();
  const page = render(
    <LanguageProvider language={language}>
      <SettingsPage
        initialTab="gemini"
        settings={{ ...settings, language }}
        onSaveSettings={onSaveSettings}
        articles={[]}
        onExportBackup={() => undefined}
        onImportBackup={() => undefined}
        onResetToSample={() => undefined}
      />
    </LanguageProvider>,
  );
  return { ...page, onSaveSettings };
}

const figures = (container: HTMLElement) =>
  [...container.querySelectorAll('[data-testid="talvera-budget"] > div')].map((cell) => cell.textContent);

describe('the AI Talvera section', () => {
  it('replaces the key pool and model cards while the relay is the backend', async () => {
    const page = await renderWithRelay({ provider: 'talvera', sessionToken: token, aiBudget: budget });
    expect(page.query('talvera-ai-settings')).not.toBeNull();
    expect(page.query('key-pool-card')).toBeNull();
    expect(page.query('model-select-card')).toBeNull();
    expect(page.get('tab-gemini-config').textContent).toBe('AI Talvera');
    expect(figures(page.container)).toEqual(['Quota$5.0000', 'Đã dùng$1.2500', 'Còn lại$3.7500']);
    expect(page.container.innerHTML).not.toContain(token);
  });

  it('labels the figures and the test button in English', async () => {
    const page = await renderWithRelay({ provider: 'talvera', sessionToken: token, aiBudget: budget }, 'en');
    expect(figures(page.container)).toEqual(['Quota$5.0000', 'Used$1.2500', 'Remaining$3.7500']);
    expect(page.get('check-talvera-ai').textContent?.trim()).toBe('Test AI connection');
    // The test asks for an answer in the interface's language.
    fetchMock.mockResolvedValue(new Response(JSON.stringify({ success: true, text: 'Connected.' })));
    await click(page.get('check-talvera-ai'));
    await settle();
    expect(JSON.parse(fetchMock.mock.calls[0]![1].body).prompt).toBe('Reply briefly in English: AI Talvera connection successful.');
  });

  it('shows the amber notice without a whole budget', async () => {
    const page = await renderWithRelay({ provider: 'talvera', sessionToken: token, aiBudget: { ...budget, aiUsedUsd: -1 } });
    expect(page.query('talvera-budget')).toBeNull();
    expect(page.get('talvera-no-budget').textContent).toContain('Chưa có số liệu hạn mức AI Talvera');
  });

  it('tests the connection with one short request and shows the new figures at once', async () => {
    let answer!: (response: Response) => void;
    fetchMock.mockImplementation(() => new Promise<Response>((resolve) => (answer = resolve)));
    const page = await renderWithRelay({ provider: 'talvera', sessionToken: token, aiBudget: budget });
    await click(page.get('check-talvera-ai'));
    expect((page.get('check-talvera-ai') as HTMLButtonElement).disabled).toBe(true);
    answer(
      new Response(JSON.stringify({ success: true, text: 'Kết nối AI Talvera thành công.', usage: { aiQuotaUsd: 5, aiUsedUsd: 1.5 } })),
    );
    await settle();
    expect(fetchMock).toHaveBeenCalledTimes(1);
    expect(JSON.parse(fetchMock.mock.calls[0]![1].body).prompt).toBe(
      'Trả lời ngắn gọn bằng tiếng Việt: Kết nối AI Talvera thành công.',
    );
    expect(page.get('talvera-ai-status').textContent).toBe('Kết nối AI Talvera thành công.');
    expect(figures(page.container)).toEqual(['Quota$5.0000', 'Đã dùng$1.5000', 'Còn lại$3.5000']);
    expect((page.get('check-talvera-ai') as HTMLButtonElement).disabled).toBe(false);
  });

  it('shows the refusal of a failed test and sends nothing when the budget is spent', async () => {
    const page = await renderWithRelay({
      provider: 'talvera',
      sessionToken: token,
      aiBudget: { ...budget, aiUsedUsd: 5, aiRemainingUsd: 0 },
    });
    await click(page.get('check-talvera-ai'));
    await settle();
    expect(fetchMock).not.toHaveBeenCalled();
    expect(page.get('talvera-ai-status').textContent).toBe('Đã hết hạn mức AI Talvera. Liên hệ quản trị viên để cấp thêm.');
  });

  it('connects a pasted session, shows its figures and forgets the typed credential', async () => {
    const page = await renderWithRelay({ provider: 'talvera' });
    expect(page.query('talvera-budget')).toBeNull();
    type(page.get('input-talvera-session'), `  ${token}  `);
    type(page.get('input-talvera-quota'), '10,5');
    type(page.get('input-talvera-used'), '0.5');
    await click(page.get('btn-connect-talvera'));
    await settle();
    expect(figures(page.container)).toEqual(['Quota$10.5000', 'Đã dùng$0.5000', 'Còn lại$10.0000']);
    expect(settingsStore.get('relay')).toMatchObject({ provider: 'talvera', sessionToken: token });
    expect((page.get('input-talvera-session') as HTMLInputElement).value).toBe('');
    expect(page.get('talvera-session-result').textContent).toBe('Đã kết nối phiên AI Talvera.');
  });

  it.each<[string, string, string, string, string]>([
    ['a figure that is not a number', token, 'năm', '0', 'Vui lòng nhập hạn mức và số đã dùng bằng số USD không âm.'],
    ['more used than granted', token, '1', '2', 'Số đã dùng không được lớn hơn hạn mức.'],
    ['no credential', '   ', '1', '0', 'Chưa có phiên AI Talvera. Hãy dán mã phiên trong phần Cài Đặt trước khi dùng AI.'],
  ])('refuses %s and stores nothing', async (_case, credential, quota, used, message) => {
    const page = await renderWithRelay({ provider: 'talvera' });
    type(page.get('input-talvera-session'), credential);
    type(page.get('input-talvera-quota'), quota);
    type(page.get('input-talvera-used'), used);
    await click(page.get('btn-connect-talvera'));
    await settle();
    expect(page.get('talvera-session-result').textContent).toBe(message);
    expect(settingsStore.get('relay')).toEqual({ provider: 'talvera' });
  });

  it('switches the backend both ways', async () => {
    const page = await renderWithRelay({ provider: 'standalone' });
    expect(page.query('talvera-ai-settings')).toBeNull();
    await click(page.get('ai-provider-talvera'));
    await settle();
    expect(page.query('talvera-ai-settings')).not.toBeNull();
    expect(settingsStore.get('relay')?.provider).toBe('talvera');
    await click(page.get('ai-provider-standalone'));
    await settle();
    expect(page.query('key-pool-card')).not.toBeNull();
    expect(page.onSaveSettings).not.toHaveBeenCalled();
  });
});
