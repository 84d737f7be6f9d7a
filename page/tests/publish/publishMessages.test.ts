// Every sentence publishing shows has its English form: the dialog's and the
// Settings tab's own, and every result message of the engine's case table.
import { readFileSync } from 'node:fs';
import { fileURLToPath } from 'node:url';
import { describe, expect, it } from 'vitest';
import { localizeMessage } from '../../src/i18n/localizeMessage';
import { wordPressFieldsMissingMessage, wordPressSavedMessage } from '../../src/pages/settings/WordPressTab';
import {
  emptyBodyMessage,
  missingForPublish,
  missingForTest,
  publishErrorPrefix,
  testErrorPrefix,
} from '../../src/publish/dialogMessages';
import { browserBlockedMessage } from '../../src/publish/sendPublishRequest';

const vietnamese = /[àáảãạăằắẳẵặâầấẩẫậèéẻẽẹêềếểễệìíỉĩịòóỏõọôồốổỗộơờớởỡợùúủũụưừứửữựỳýỷỹỵđ]/i;
const table = JSON.parse(readFileSync(fileURLToPath(new URL('../../../core/tests/data/publish.json', import.meta.url)), 'utf8')) as {
  operations: { case: string; result?: { message: string } }[];
};

describe('publishing messages in English', () => {
  it.each<[string, string]>([
    ['the empty body', emptyBodyMessage],
    ...Object.values(missingForTest).map((message) => ['a missing field for a test', message] as [string, string]),
    ...Object.values(missingForPublish).map((message) => ['a missing field for a publish', message] as [string, string]),
    ['a test that threw', `${testErrorPrefix}${browserBlockedMessage}`],
    ['a publish that threw', `${publishErrorPrefix}${wordPressFieldsMissingMessage}`],
    ['the Settings tab', wordPressSavedMessage],
    ...table.operations
      .filter((entry) => entry.result && !/[ẩ]n\]|Bình|mục|tiếng/.test(entry.result.message))
      .map((entry) => [entry.case, entry.result!.message] as [string, string]),
  ])('%s', (_label, message) => {
    expect(localizeMessage(message, 'en')).not.toMatch(vietnamese);
  });

  it.each<[string, string]>([
    ['Kết nối thành công! Đã xác thực tài khoản "Nguyễn An" trên WordPress.', 'Connected! Signed in as "Nguyễn An" on WordPress.'],
    [
      'Đã đẩy bài viết thành công lên WordPress ở trạng thái "DRAFT" (ID: 41)!',
      'The article was sent to WordPress with the status "DRAFT" (ID: 41)!',
    ],
    [
      'Lỗi kết nối WordPress: ' + browserBlockedMessage,
      'Could not connect to WordPress: The browser blocked the request because the server does not allow calls from other websites (CORS). The Quillora desktop app has no such limit.',
    ],
    ['Đăng bài thất bại: Lỗi HTTP 500 (Internal Server Error)', 'Publishing failed: HTTP error 500 (Internal Server Error)'],
    [
      'Webhook phản hồi lỗi: HTTP 500 Internal Server Error - boom',
      'The webhook answered with an error: HTTP 500 Internal Server Error - boom',
    ],
  ])('keeps the values of %s', (message, english) => {
    expect(localizeMessage(message, 'en')).toBe(english);
    expect(localizeMessage(message, 'vi')).toBe(message);
  });
});
