import { beforeAll, describe, expect, it } from 'vitest';
import { generateWithRelay } from '../../src/ai/relayClient';
import { addKey } from '../../src/ai/keyPool';
import { requireGeneratedText } from '../../src/ai/requireGeneratedText';
import { loadEngine, scoreArticle } from '../../src/engine';
import { errorText } from '../../src/i18n/errorText';
import { formatMessage, MessageError, noticeOf, noticeText, type Notice } from '../../src/i18n/messages';
import { defaultSettings } from '../../src/model/defaults';
import { validateArticleList, validateProjectData } from '../../src/model/validateProjectData';
import { parseBackupFile } from '../../src/persistence/backupFile';
import { importBackup } from '../../src/persistence/backupTransfer';
import { describeSaveError } from '../../src/persistence/projectSession';
import { settingsStore } from '../../src/settings/settingsStore';
import { validateSection } from '../../src/settings/validateSection';

const vietnamese = /[àáảãạăằắẳẵặâầấẩẫậèéẻẽẹêềếểễệìíỉĩịòóỏõọôồốổỗộơờớởỡợùúủũụưừứửữựỳýỷỹỵđ]/i;

beforeAll(async () => {
  await loadEngine();
  await settingsStore.initialize();
});

const failureOf = (run: () => unknown): unknown => {
  try {
    run();
  } catch (error) {
    return error;
  }
  throw new Error('expected a failure');
};

describe('errorText', () => {
  it.each<[string, unknown, string, string]>([
    ['a failure of the page', new MessageError('page.genericSave'), 'Không thể lưu dữ liệu.', 'The data could not be saved.'],
    [
      'a number in a message',
      new MessageError('page.importQuestion', { count: 12 }),
      'Tìm thấy 12 bài viết trong file sao lưu. Bạn có muốn khôi phục không?',
      'Found 12 articles in the backup file. Do you want to restore them?',
    ],
    [
      'a message inside a message',
      new MessageError('page.outlineError', { detail: noticeOf(new MessageError('page.noModelsKey')) }),
      'Lỗi tạo dàn ý AI: Vui lòng thêm ít nhất một API Key trước khi quét mô hình.',
      'AI outline error: Please add at least one API key before scanning models.',
    ],
    [
      "a server's text inside a message",
      new MessageError('page.writeError', { detail: noticeOf(new Error('upstream timeout')) }),
      'Lỗi quá trình AI viết bài: upstream timeout',
      'AI writing error: upstream timeout',
    ],
    [
      'a status and a detail',
      new MessageError('page.keyTestFailed', { status: 403, detail: '{"error":"PERMISSION_DENIED"}' }),
      'Lỗi (403): {"error":"PERMISSION_DENIED"}',
      'Error (403): {"error":"PERMISSION_DENIED"}',
    ],
    [
      "the host's refusal",
      new MessageError('vault.keychain'),
      'Không thể mở hoặc lưu Keychain. Hãy mở khóa Keychain đăng nhập và cho phép Quillora truy cập.',
      'The keychain could not be opened or saved. Unlock your login keychain and allow Quillora to access it.',
    ],
    [
      "the engine's own failure",
      new MessageError('engine.notLoaded'),
      'Công cụ xử lý nội dung chưa được nạp.',
      'The content engine is not loaded yet.',
    ],
    // What came from outside is shown as it came, in either language.
    ['a plain error', new Error('Bài viết của tôi'), 'Bài viết của tôi', 'Bài viết của tôi'],
    ['a storage exception', new DOMException('io', 'UnknownError'), 'io', 'io'],
  ])('shows %s in the interface language', (_, error, vi, en) => {
    expect(errorText(error, 'vi')).toBe(vi);
    expect(errorText(error, undefined)).toBe(vi);
    expect(errorText(error, 'en')).toBe(en);
  });

  it('falls back for what is not an error, or an error without text', () => {
    expect(errorText(42, 'en')).toBe('42');
    expect(errorText(new Error(''), 'en', { code: 'page.unknownError' })).toBe('Unknown error');
    expect(errorText('odd', 'vi', { code: 'page.unknownError' })).toBe('Lỗi không xác định');
  });
});

describe('the messages the logic raises', () => {
  const raised: Array<[string, () => unknown]> = [
    ['a library that is not one', () => failureOf(() => validateProjectData(null))],
    ['an article list that is not one', () => failureOf(() => validateArticleList('x'))],
    ['bad settings', () => failureOf(() => validateProjectData({ articles: [], settings: { ...defaultSettings, language: 'fr' } }))],
    ['a misshapen vault section', () => failureOf(() => validateSection('gemini', {}))],
    ['a key already in the pool', () => failureOf(() => addKey({ geminiApiKey: '', geminiApiKeys: ['A'], activeKeyIndex: 0 }, 'A'))],
    ['an empty AI answer', () => failureOf(() => requireGeneratedText(' '))],
    ['a full disk', () => describeSaveError(new DOMException('full', 'QuotaExceededError'))],
    ['a save that failed otherwise', () => describeSaveError(42)],
    [
      'a backup that is not JSON',
      () => {
        const parsed = parseBackupFile('{');
        return parsed.ok ? '' : parsed.message;
      },
    ],
  ];

  it.each(raised)('shows %s in English and as written in Vietnamese', (_, run) => {
    const result = run();
    const notice = result instanceof Error ? noticeOf(result) : (result as Notice);
    expect(typeof notice, 'a message, not a sentence').toBe('object');
    expect(noticeText(notice, 'en')).not.toMatch(vietnamese);
    if (result instanceof Error) expect(noticeText(notice, 'vi')).toBe(result.message);
  });

  it('asks and answers an import in the interface language', async () => {
    for (const language of ['vi', 'en'] as const) {
      const said: string[] = [];
      const dialogue = {
        confirm: async (question: Notice) => (said.push(noticeText(question, language)), true),
        alert: async (message: Notice) => void said.push(noticeText(message, language)),
      };
      await importBackup('{', dialogue, () => undefined);
      await importBackup(JSON.stringify({ app: 'quillora', articles: [] }), dialogue, () => undefined);
      if (language === 'vi') {
        expect(said[0]).toMatch(/^Không thể nhập dữ liệu: File JSON bị lỗi cú pháp: /);
        expect(said.slice(1)).toEqual([
          'Tìm thấy 0 bài viết trong file sao lưu. Bạn có muốn khôi phục không?',
          'Đã khôi phục thành công 0 bài viết!',
        ]);
      } else {
        for (const text of said) expect(text).not.toMatch(vietnamese);
      }
    }
  });

  it('shows the relay refusals in English', async () => {
    await settingsStore.save('relay', { provider: 'talvera' });
    const failure = await generateWithRelay('x').catch((error: unknown) => error);
    expect(errorText(failure, 'en')).toBe(formatMessage({ code: 'page.relayNoSession' }, 'en'));
    expect(errorText(failure, 'en')).not.toMatch(vietnamese);
  });
});

describe('the catalogue in English', () => {
  it('writes no Vietnamese in an English sentence', () => {
    const catalogue = __QUILLORA_MESSAGES__ as Record<string, { en: string }>;
    const faults = Object.entries(catalogue).filter(([, entry]) => vietnamese.test(entry.en));
    expect(faults.map(([code]) => code)).toEqual([]);
  });

  it.each<[string, Parameters<typeof scoreArticle>[0]]>([
    ['a blank article', { title: '', metaDescription: '', focusKeyword: '', lsiKeywords: [], content: '' }],
    [
      'an article that misses every rule',
      {
        title: 'Ngắn',
        metaDescription: 'Mô tả',
        focusKeyword: 'cà phê',
        lsiKeywords: ['hạt', 'rang', 'xay'],
        content: `# Một\n# Hai\n${'chữ '.repeat(320)}`,
      },
    ],
    [
      'an article that passes every rule',
      {
        title: 'Cà phê rang xay: cách chọn hạt ngon cho người mới',
        metaDescription: `Cà phê rang xay ${'ngon và thơm cho buổi sáng của bạn, '.repeat(3)}chọn đúng cách.`.slice(0, 150),
        focusKeyword: 'cà phê',
        lsiKeywords: ['hạt'],
        content: `# Cà phê\n\ncà phê hạt ${'chữ '.repeat(120)}\n\n## Chọn cà phê\n\n${'cà phê chữ chữ chữ chữ chữ chữ chữ chữ chữ chữ chữ chữ chữ chữ chữ chữ chữ chữ chữ chữ chữ chữ chữ chữ chữ chữ chữ chữ chữ chữ chữ chữ chữ chữ chữ chữ chữ chữ chữ chữ chữ '.repeat(16)}\n\n## FAQ\n`,
      },
    ],
    [
      'keyword stuffing',
      {
        title: 'cà phê',
        metaDescription: 'cà phê',
        focusKeyword: 'cà phê',
        lsiKeywords: [],
        content: 'chữ '.repeat(60) + 'cà phê '.repeat(20),
      },
    ],
  ])('reads the engine results of %s in English', (_, input) => {
    for (const item of scoreArticle(input).checklist) {
      expect(formatMessage(item.title, 'en'), item.title.code).not.toMatch(vietnamese);
      expect(formatMessage(item.feedback, 'en'), item.feedback.code).not.toMatch(vietnamese);
    }
  });
});
