import { beforeAll, describe, expect, it } from 'vitest';
import { dictionary } from '../../src/i18n/dictionary';
import { localizeMessage } from '../../src/i18n/localizeMessage';
import { formatMessage } from '../../src/i18n/messages';
import { geminiMessages } from '../../src/ai/geminiClient';
import { relayMessages } from '../../src/ai/relayClient';
import { duplicateKeyMessage } from '../../src/ai/keyPool';
import { blankPartMessage } from '../../src/ai/writeSection';
import { emptyResultMessage } from '../../src/ai/requireGeneratedText';
import * as validation from '../../src/model/validateProjectData';
import * as library from '../../src/model/library';
import * as loader from '../../src/app/loadProject';
import * as session from '../../src/persistence/projectSession';
import * as store from '../../src/persistence/projectStore';
import { openBlockedMessage } from '../../src/persistence/database';
import { backupFormatMessage, parseBackupFile } from '../../src/persistence/backupFile';
import { importBackup } from '../../src/persistence/backupTransfer';
import * as workflows from '../../src/workspace/outline/aiWorkflows';
import * as settings from '../../src/settings/settingsStore';
import { invalidSectionMessage } from '../../src/settings/validateSection';
import { httpsRuleMessage } from '../../src/settings/isInsecureUrl';
import { loadEngine, scoreArticle } from '../../src/engine';

const vietnamese = /[àáảãạăằắẳẵặâầấẩẫậèéẻẽẹêềếểễệìíỉĩịòóỏõọôồốổỗộơờớởỡợùúủũụưừứửữựỳýỷỹỵđ]/i;

beforeAll(() => loadEngine());

describe('localizeMessage', () => {
  it.each<[string, string, string]>([
    ['an exact message', 'Không thể lưu dữ liệu.', 'The data could not be saved.'],
    [
      'a number in a template',
      'Tìm thấy 12 bài viết trong file sao lưu. Bạn có muốn khôi phục không?',
      'Found 12 articles in the backup file. Do you want to restore them?',
    ],
    [
      'a prefix around a known message',
      'Lỗi tạo dàn ý AI: Vui lòng thêm ít nhất một API Key trước khi quét mô hình.',
      'AI outline error: Please add at least one API key before scanning models.',
    ],
    ['a prefix around a server text', 'Lỗi quá trình AI viết bài: upstream timeout', 'AI writing error: upstream timeout'],
    ['a status and a server detail', 'Lỗi (403): {"error":"PERMISSION_DENIED"}', 'Error (403): {"error":"PERMISSION_DENIED"}'],
    [
      'a nested prefix',
      'Không thể nhập dữ liệu: File JSON bị lỗi cú pháp: Unexpected token',
      'Could not import the data: The JSON file has a syntax error: Unexpected token',
    ],
    [
      'a result with its note appended',
      'Mật độ từ khóa hơi thấp (0.52%). Bạn nên bổ sung thêm từ khóa vào nội dung một cách tự nhiên. Lưu ý: Từ khóa chính nên xuất hiện trong 100 từ đầu tiên của bài viết (phần mở bài).',
      'Keyword density is a little low (0.52%). Add the keyword to the content naturally. Note: the focus keyword should appear in the first 100 words of the article (the introduction).',
    ],
    [
      'a host reply',
      'Không thể mở hoặc lưu Keychain. Hãy mở khóa Keychain đăng nhập và cho phép Quillora truy cập.',
      'The keychain could not be opened or saved. Unlock your login keychain and allow Quillora to access it.',
    ],
    ['user content', 'Bài viết của tôi', 'Bài viết của tôi'],
    ['a near miss of a known message', 'Không thể lưu dữ liệu', 'Không thể lưu dữ liệu'],
    ['an empty text', '', ''],
  ])('reads %s in English', (_, message, english) => {
    expect(localizeMessage(message, 'en')).toBe(english);
  });

  it.each<[string | undefined]>([['vi'], [undefined]])('leaves every message as raised when the language is %s', (language) => {
    for (const message of Object.values(dictionary.vi.messages)) expect(localizeMessage(message, language)).toBe(message);
  });

  it('writes the same placeholders in both languages and no Vietnamese in English', () => {
    const names = (text: string) => [...text.matchAll(/\{(\w+)\}/g)].map((match) => match[1]).sort();
    for (const [key, text] of Object.entries(dictionary.vi.messages)) {
      const english = dictionary.en.messages[key as keyof typeof dictionary.en.messages];
      expect(names(english), key).toEqual(names(text));
      expect(english, key).not.toMatch(vietnamese);
    }
  });

  it('knows every message the logic raises', () => {
    const raised = [
      geminiMessages.noKey,
      geminiMessages.noContent,
      geminiMessages.keyWorks,
      geminiMessages.noModelsKey,
      ...Object.values(relayMessages).map((message) => (typeof message === 'function' ? message(502) : message)),
      duplicateKeyMessage,
      blankPartMessage,
      emptyResultMessage,
      validation.articleListMessage,
      validation.articleMessage,
      validation.outlineMessage,
      validation.unreadableDataMessage,
      validation.settingsMessage,
      library.duplicatedMessage,
      library.sampleRestoredMessage,
      library.deleteCheckpointFailedMessage,
      library.resetCheckpointFailedMessage,
      loader.scrubFailedMessage,
      loader.legacyNotJsonMessage,
      loader.unknownLoadFailure,
      session.quotaMessage,
      session.storageMessage,
      session.genericSaveMessage,
      session.aiBusyCloseMessage,
      store.newerSchemaMessage,
      store.otherWindowMessage,
      store.saveFailedMessage,
      openBlockedMessage,
      backupFormatMessage,
      workflows.outlineErrorPrefix + 'x',
      workflows.writeErrorPrefix + 'x',
      workflows.noKeywordMessage,
      workflows.missingKeyQuestion,
      workflows.noOutlineMessage,
      workflows.rewriteQuestion,
      workflows.changedWhileWritingMessage,
      settings.unreadableVaultMessage,
      settings.malformedVaultMessage,
      settings.vaultNotReadyMessage,
      settings.vaultSaveFailedMessage,
      settings.legacyNotJsonMessage,
      settings.legacyNotObjectMessage,
      invalidSectionMessage,
      httpsRuleMessage,
    ];
    const dialogueTexts: string[] = [];
    const dialogue = {
      confirm: (text: string) => (dialogueTexts.push(text), true),
      alert: (text: string) => void dialogueTexts.push(text),
    };
    importBackup('{', dialogue, () => undefined);
    importBackup(JSON.stringify({ app: 'Quillora', articles: [] }), dialogue, () => undefined);
    const syntax = parseBackupFile('{');
    for (const message of [...raised, ...dialogueTexts, syntax.ok ? '' : syntax.message]) {
      expect(localizeMessage(message, 'en'), message).not.toMatch(vietnamese);
    }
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
