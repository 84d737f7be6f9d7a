// @vitest-environment jsdom
import { useState } from 'react';
import { afterEach, beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';
import { geminiModelCatalogue } from '../../src/ai/modelCatalogue';
import { loadEngine } from '../../src/engine';
import { SettingsPage, type SettingsPageProps } from '../../src/pages/settings/SettingsPage';
import { settingsStore } from '../../src/settings/settingsStore';
import { LanguageProvider } from '../../src/i18n/language';
import type { AppSettings, Article } from '../../src/model/types';
import { answerBox, buttonByText, chooseFile, click, render, settle, type } from './render';
import { makeArticle, twoKeySettings } from '../fixtures';

const baseSettings = twoKeySettings('vi');

const article = (id: string, content: string): Article => makeArticle({ id, title: 'Bài viết', content });

const fetchMock = vi.fn();

beforeAll(() => Promise.all([settingsStore.initialize(), loadEngine()]));

beforeEach(async () => {
  await settingsStore.save('relay', { provider: 'standalone' });
  fetchMock.mockReset();
  vi.stubGlobal('fetch', fetchMock);
});

afterEach(() => {
  vi.unstubAllGlobals();
  vi.restoreAllMocks();
});

function renderPage(overrides: Partial<SettingsPageProps> = {}, settings: Partial<AppSettings> = {}) {
  const onSaveSettings = vi.fn<(next: AppSettings) => void>();
  const props: SettingsPageProps = {
    initialTab: 'gemini',
    settings: { ...baseSettings, ...settings },
    onSaveSettings,
    articles: [],
    onExportBackup: vi.fn(),
    onImportBackup: vi.fn(),
    onResetToSample: vi.fn(),
    ...overrides,
  };
  const page = render(<SettingsPage {...props} />);
  const lastCommit = () => onSaveSettings.mock.lastCall?.[0];
  return { ...page, props, onSaveSettings, lastCommit };
}

// Stands in for the shell: applies every commit to the settings it passes down and
// provides their language.
function LiveShell({ initial, articles = [] }: { initial: AppSettings; articles?: Article[] }) {
  const [settings, setSettings] = useState(initial);
  return (
    <LanguageProvider language={settings.language}>
      <SettingsPage
        initialTab="gemini"
        settings={settings}
        onSaveSettings={setSettings}
        articles={articles}
        onExportBackup={() => undefined}
        onImportBackup={() => undefined}
        onResetToSample={() => undefined}
      />
    </LanguageProvider>
  );
}

const rowCount = (container: HTMLElement) => container.querySelectorAll('[data-testid^="key-row-"]').length;

describe('the key pool on the Gemini tab', () => {
  it('adds a key and commits the whole settings object with the pool fields', async () => {
    const page = renderPage({}, { customModelId: 'kept-only-for-custom' });
    type(page.get('input-new-api-key'), '  AIzaThird-0003  ');
    await click(page.get('btn-add-api-key'));
    expect(page.lastCommit()).toEqual({
      geminiApiKey: 'AIzaFirst-0001',
      geminiApiKeys: ['AIzaFirst-0001', 'AIzaSecond-0002', 'AIzaThird-0003'],
      activeKeyIndex: 0,
      geminiModel: 'gemini-2.5-pro',
      autoSave: true,
      language: 'vi',
    });
    expect((page.get('input-new-api-key') as HTMLInputElement).value).toBe('');
    expect(rowCount(page.container)).toBe(3);
  });

  it('refuses a duplicate with the alert and ignores a blank input, committing nothing', async () => {
    const page = renderPage();
    type(page.get('input-new-api-key'), ' AIzaSecond-0002 ');
    await click(page.get('btn-add-api-key'));
    expect(await answerBox()).toBe('Key này đã có trong danh sách!');
    type(page.get('input-new-api-key'), '   ');
    await click(page.get('btn-add-api-key'));
    expect(page.onSaveSettings).not.toHaveBeenCalled();
    expect(rowCount(page.container)).toBe(2);
  });

  it('bulk adds pasted lines, skipping keys already in the pool, then clears and closes the panel', async () => {
    const page = renderPage();
    const toggle = page.get('btn-toggle-bulk');
    expect(toggle.textContent).toBe('Nhập hàng loạt (Bulk)');
    await click(toggle);
    expect(toggle.textContent).toBe('Nhập từng key');
    type(page.get('input-bulk-api-keys'), ' AIzaBulk-A \n\nAIzaFirst-0001\r\nAIzaBulk-B\nAIzaBulk-A');
    await click(buttonByText(page.container, 'Hủy')!);
    expect(page.query('input-bulk-api-keys')).toBeNull();
    await click(toggle);
    expect((page.get('input-bulk-api-keys') as HTMLTextAreaElement).value).toContain('AIzaBulk-B');
    await click(page.get('btn-bulk-add-api-keys'));
    expect(page.lastCommit()?.geminiApiKeys).toEqual(['AIzaFirst-0001', 'AIzaSecond-0002', 'AIzaBulk-A', 'AIzaBulk-B', 'AIzaBulk-A']);
    expect(page.query('input-bulk-api-keys')).toBeNull();
    await click(toggle);
    expect((page.get('input-bulk-api-keys') as HTMLTextAreaElement).value).toBe('');
  });

  it.each<[string, Partial<AppSettings>, number, Pick<AppSettings, 'geminiApiKeys' | 'activeKeyIndex' | 'geminiApiKey'>]>([
    [
      'the active last key moves the index back',
      { geminiApiKeys: ['k-1111', 'k-2222', 'k-3333'], activeKeyIndex: 2, geminiApiKey: 'k-3333' },
      2,
      { geminiApiKeys: ['k-1111', 'k-2222'], activeKeyIndex: 1, geminiApiKey: 'k-2222' },
    ],
    [
      'an earlier key keeps the index, which now names the next key',
      { geminiApiKeys: ['k-1111', 'k-2222', 'k-3333'], activeKeyIndex: 1, geminiApiKey: 'k-2222' },
      0,
      { geminiApiKeys: ['k-2222', 'k-3333'], activeKeyIndex: 1, geminiApiKey: 'k-3333' },
    ],
    [
      'the only key empties the pool',
      { geminiApiKeys: ['k-1111'], activeKeyIndex: 0, geminiApiKey: 'k-1111' },
      0,
      { geminiApiKeys: [], activeKeyIndex: 0, geminiApiKey: '' },
    ],
  ])('removing %s', async (_case, settings, index, expected) => {
    const page = renderPage({}, settings);
    await click(page.get(`btn-delete-key-${index}`));
    expect(page.lastCommit()).toMatchObject(expected);
    expect(rowCount(page.container)).toBe(expected.geminiApiKeys.length);
    expect(page.query('empty-key-pool') !== null).toBe(expected.geminiApiKeys.length === 0);
  });

  it('makes another key active and mirrors it into geminiApiKey', async () => {
    const page = renderPage();
    expect(page.query('btn-set-active-key-0')).toBeNull();
    await click(page.get('btn-set-active-key-1'));
    expect(page.lastCommit()).toMatchObject({ activeKeyIndex: 1, geminiApiKey: 'AIzaSecond-0002' });
    expect(page.get('key-row-1').textContent).toContain('Đang dùng');
    expect(page.query('btn-set-active-key-1')).toBeNull();
  });

  it('opens with a lone geminiApiKey as one active row', () => {
    const page = renderPage({}, { geminiApiKeys: [], geminiApiKey: 'AIzaSolo-9999', activeKeyIndex: 0 });
    expect(rowCount(page.container)).toBe(1);
    expect(page.get('key-row-0').textContent).toContain('Đang dùng');
  });

  it.each<[string, string]>([
    ['abcd', '••••••••'],
    ['abcde', '••••••••bcde'],
    ['AIzaSyVeryLongSecret-XYZ1', '••••••••XYZ1'],
  ])('masks %s as %s and never shows the key itself', (key, shown) => {
    const page = renderPage({}, { geminiApiKeys: [key], geminiApiKey: key });
    expect(page.get('key-mask-0').textContent).toBe(shown);
    if (key.length > 4) expect(page.container.innerHTML).not.toContain(key);
  });

  it('adopts a failover made elsewhere, so the next commit keeps the moved key', async () => {
    const page = renderPage();
    page.rerender(
      <SettingsPage {...page.props} settings={{ ...page.props.settings, activeKeyIndex: 1, geminiApiKey: 'AIzaSecond-0002' }} />,
    );
    type(page.get('input-new-api-key'), 'AIzaThird-0003');
    await click(page.get('btn-add-api-key'));
    expect(page.lastCommit()).toMatchObject({ activeKeyIndex: 1, geminiApiKey: 'AIzaSecond-0002' });
  });

  it('shows the preview storage note', () => {
    const page = renderPage();
    expect(page.get('secret-storage-note').textContent).toBe(
      'Chế độ xem trước: API key và mật khẩu chỉ được giữ trong phiên đang mở. Bạn cần nhập lại khi mở phiên mới.',
    );
  });
});

describe('the key test', () => {
  it.each<[string, () => Promise<Response>, string]>([
    ['a working key', async () => new Response('{}', { status: 200 }), 'Hoạt động tốt! API đã phản hồi thành công.'],
    [
      'a refused key, with the key hidden in the body',
      async () => new Response('API key AIzaSecond-0002 not valid', { status: 400 }),
      'Lỗi (400): API key [ẩn] not valid',
    ],
    ['no connection', async () => Promise.reject(new TypeError('Failed to fetch')), 'Không thể kết nối: Failed to fetch'],
  ])('shows %s on its own row', async (_case, answer, message) => {
    let release!: () => void;
    fetchMock.mockImplementation(() => new Promise<void>((resolve) => (release = resolve)).then(answer));
    const page = renderPage();
    await click(page.get('btn-test-key-1'));
    expect((page.get('btn-test-key-1') as HTMLButtonElement).disabled).toBe(true);
    expect(page.get('btn-test-key-1').querySelector('svg')?.getAttribute('class')).toContain('animate-spin');
    release();
    await settle();
    expect(page.get('key-test-result-1').textContent).toBe(message);
    expect(page.query('key-test-result-0')).toBeNull();
    expect((page.get('btn-test-key-1') as HTMLButtonElement).disabled).toBe(false);
    const [url, init] = fetchMock.mock.calls[0]!;
    expect(url).toMatch(/\/v1beta\/models\/gemini-2\.5-pro:generateContent$/);
    expect(init.headers['x-goog-api-key']).toBe('AIzaSecond-0002');
  });
});

describe('the model cards and the scan', () => {
  const listing = {
    models: [
      { name: 'models/gemini-exp-flash', displayName: 'Exp Flash', supportedGenerationMethods: ['generateContent'] },
      { name: 'models/embedding-001', supportedGenerationMethods: ['embedContent'] },
      {
        name: 'models/gemini-exp-pro',
        description: 'Mô hình thử nghiệm',
        supportedGenerationMethods: ['countTokens', 'generateContent'],
      },
    ],
  };
  const cardIds = (container: HTMLElement) =>
    [...container.querySelectorAll('[data-testid^="model-card-"]')].map((card) =>
      card.getAttribute('data-testid')!.slice('model-card-'.length),
    );

  it('shows the whole catalogue and commits a chosen card, dropping customModelId', async () => {
    const page = renderPage({}, { customModelId: 'my-model' });
    expect(cardIds(page.container)).toEqual(geminiModelCatalogue.map((entry) => entry.id));
    expect(page.get('model-card-gemini-2.5-pro').getAttribute('aria-pressed')).toBe('true');
    await click(page.get('model-card-gemini-2.5-flash'));
    const committed = page.lastCommit()!;
    expect(committed.geminiModel).toBe('gemini-2.5-flash');
    expect('customModelId' in committed).toBe(false);
    expect(page.get('model-card-gemini-2.5-flash').getAttribute('aria-pressed')).toBe('true');
  });

  it.each<[string | undefined, string]>([
    ['  my-model  ', 'my-model'],
    [undefined, ''],
  ])('commits the custom card with customModelId %j trimmed to %j', async (stored, committed) => {
    const page = renderPage({}, stored === undefined ? {} : { customModelId: stored });
    await click(page.get('model-card-custom'));
    expect(page.lastCommit()).toMatchObject({ geminiModel: 'custom', customModelId: committed });
  });

  it('takes the custom model id typed under the custom card', async () => {
    const page = renderPage();
    expect(page.query('input-custom-model-id')).toBeNull();
    await click(page.get('model-card-custom'));
    type(page.get('input-custom-model-id'), ' gemini-exp-1206 ');
    expect(page.lastCommit()).toMatchObject({ geminiModel: 'custom', customModelId: 'gemini-exp-1206' });
    expect((page.get('input-custom-model-id') as HTMLInputElement).value).toBe(' gemini-exp-1206 ');
  });

  it('replaces the cards by the scanned models plus custom and moves only the page selection', async () => {
    fetchMock.mockResolvedValueOnce(new Response(JSON.stringify(listing), { status: 200 }));
    const page = renderPage({}, { activeKeyIndex: 1, geminiApiKey: 'AIzaSecond-0002' });
    await click(page.get('btn-scan-models'));
    await settle();
    expect(fetchMock.mock.calls[0]![1].headers).toEqual({ 'x-goog-api-key': 'AIzaSecond-0002' });
    expect(page.get('scan-models-message').textContent).toBe('Tìm thấy 2 mô hình được cấp phép cho API Key này!');
    expect(cardIds(page.container)).toEqual(['gemini-exp-flash', 'gemini-exp-pro', 'custom']);
    expect(page.get('model-card-gemini-exp-flash').textContent).toContain('Exp Flash (gemini-exp-flash)');
    expect(page.get('model-card-gemini-exp-flash').getAttribute('aria-pressed')).toBe('true');
    expect(page.onSaveSettings).not.toHaveBeenCalled();

    // The key test follows the page's selection.
    fetchMock.mockResolvedValueOnce(new Response('{}', { status: 200 }));
    await click(page.get('btn-test-key-0'));
    await settle();
    expect(fetchMock.mock.calls[1]![0]).toMatch(/\/models\/gemini-exp-flash:generateContent$/);
  });

  it.each<[string]>([['gemini-exp-pro'], ['custom']])(
    'keeps the selection %s, which is still on the grid after a scan',
    async (model) => {
      fetchMock.mockResolvedValueOnce(new Response(JSON.stringify(listing), { status: 200 }));
      const page = renderPage({}, { geminiModel: model });
      await click(page.get('btn-scan-models'));
      await settle();
      expect(page.get(`model-card-${model}`).getAttribute('aria-pressed')).toBe('true');
    },
  );

  it.each<[string, () => Promise<Response>, string]>([
    [
      'an empty listing',
      async () => new Response(JSON.stringify({ models: [] }), { status: 200 }),
      'Không tìm thấy mô hình nào sinh nội dung được cấp phép.',
    ],
    [
      'a refusal, with the key hidden',
      async () => new Response('bad key AIzaFirst-0001', { status: 403 }),
      'Không thể lấy danh sách model (403): bad key [ẩn]',
    ],
  ])('keeps the catalogue after %s and says why in red', async (_case, answer, message) => {
    fetchMock.mockImplementationOnce(answer);
    const page = renderPage();
    await click(page.get('btn-scan-models'));
    await settle();
    const line = page.get('scan-models-message');
    expect(line.textContent).toBe(message);
    expect(line.className).toContain('text-rose-600');
    expect(cardIds(page.container)).toEqual(geminiModelCatalogue.map((entry) => entry.id));
  });

  it('cannot scan without a key', () => {
    const page = renderPage({}, { geminiApiKeys: [], geminiApiKey: '' });
    expect((page.get('btn-scan-models') as HTMLButtonElement).disabled).toBe(true);
  });
});

describe('tabs and language', () => {
  it('switches to the tab the shell passes later', () => {
    const page = renderPage();
    expect(page.get('tab-gemini-config').getAttribute('aria-pressed')).toBe('true');
    page.rerender(<SettingsPage {...page.props} initialTab="data" />);
    expect(page.get('tab-data-config').getAttribute('aria-pressed')).toBe('true');
    expect(page.get('btn-settings-export-json').closest('[hidden]')).toBeNull();
    expect(page.get('key-pool-card').closest('[hidden]')).not.toBeNull();
  });

  it('commits the language and relabels every dictionary label at once', async () => {
    const page = render(<LiveShell initial={baseSettings} articles={[article('a', 'x')]} />);
    const labels = () =>
      ['tab-gemini-config', 'tab-language-config', 'tab-wordpress-config', 'tab-data-config'].map((id) => page.get(id).textContent);
    expect(labels()).toEqual(['Cấu Hình Gemini AI', 'Cấu Hình Ngôn Ngữ', 'Kết Nối WordPress', 'Dữ Liệu & Sao Lưu']);
    await click(page.get('tab-language-config'));
    await click(page.get('lang-option-en'));
    expect(labels()).toEqual(['Gemini AI Setup', 'Language', 'WordPress Connection', 'Data & Backup']);
    expect(page.container.querySelector('h1')?.textContent).toBe('Settings');
    expect(page.get('lang-option-en').getAttribute('aria-pressed')).toBe('true');
    expect(page.get('data-article-count').textContent).toBe('1 article');
    expect(page.get('btn-test-wordpress').textContent).toBe('Test Connection');
  });

  it('commits the language with the rest of the settings unchanged', async () => {
    const page = renderPage({ initialTab: 'language' });
    await click(page.get('lang-option-en'));
    expect(page.lastCommit()).toEqual({ ...baseSettings, language: 'en' });
  });

  it('reads Vietnamese when the settings carry no language', () => {
    const page = renderPage({}, { language: undefined as never });
    expect(page.container.querySelector('h1')?.textContent).toBe('Cài Đặt Hệ Thống');
  });
});

describe('the data tab', () => {
  it('counts the articles and runs the shell operations', async () => {
    const question = 'Bạn có chắc chắn muốn đặt lại dữ liệu về bài viết mẫu hướng dẫn không? Dữ liệu hiện tại sẽ bị thay thế.';
    const page = renderPage({ initialTab: 'data', articles: [article('a', ''), article('b', '')] });
    expect(page.get('data-article-count').textContent).toBe('2 bài viết');
    await click(page.get('btn-settings-export-json'));
    expect(page.props.onExportBackup).toHaveBeenCalledTimes(1);
    await click(page.get('btn-reset-demo'));
    expect(page.props.onResetToSample, 'nothing is reset before the answer').not.toHaveBeenCalled();
    expect(await answerBox(false)).toBe(question);
    expect(page.props.onResetToSample).not.toHaveBeenCalled();
    await click(page.get('btn-reset-demo'));
    expect(await answerBox(true)).toBe(question);
    expect(page.props.onResetToSample).toHaveBeenCalledTimes(1);
  });

  it('hands the chosen file text to the import, reads the same file twice and skips an empty one', async () => {
    const page = renderPage({ initialTab: 'data' });
    const picker = page.get('input-settings-import-file') as HTMLInputElement;
    expect(picker.accept).toBe('.json');
    const click = vi.spyOn(picker, 'click').mockImplementation(() => undefined);
    page.get('btn-settings-import-json').click();
    expect(click).toHaveBeenCalled();
    const backup = new File(['{"articles":[]}'], 'backup.json', { type: 'application/json' });
    await chooseFile(picker, backup);
    await chooseFile(picker, backup);
    await chooseFile(picker, new File([''], 'empty.json'));
    expect(page.props.onImportBackup).toHaveBeenCalledTimes(2);
    expect(page.props.onImportBackup).toHaveBeenLastCalledWith('{"articles":[]}');
    expect(picker.value).toBe('');
  });
});
