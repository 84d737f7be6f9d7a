// Every sentence publishing shows has its English form: the dialog's and the
// Settings tab's own, and every result message of the engine's case table.
import { readFileSync } from 'node:fs';
import { fileURLToPath } from 'node:url';
import { describe, expect, it } from 'vitest';
import { formatMessage, type Message } from '../../src/i18n/messages';
import { browserBlocked } from '../../src/publish/sendPublishRequest';
import { publishTargets } from '../../src/publish/targets';

const vietnamese = /[àáảãạăằắẳẵặâầấẩẫậèéẻẽẹêềếểễệìíỉĩịòóỏõọôồốổỗộơờớởỡợùúủũụưừứửữựỳýỷỹỵđ]/i;
const table = JSON.parse(readFileSync(fileURLToPath(new URL('../../../core/tests/data/publish.json', import.meta.url)), 'utf8')) as {
  operations: { case: string; result?: { message: Message }; error?: Message; shows: string }[];
};
// The cases whose server text or names are Vietnamese themselves.
const outsideWords = (message: Message) => Object.values(message.params ?? {}).some((value) => vietnamese.test(String(value)));

describe('publishing messages in English', () => {
  it.each<[string, Message]>([
    ['the empty body', { code: 'publish.emptyBody' }],
    ...publishTargets.flatMap((target): [string, Message][] => [
      [`a missing ${target.platform} field for a test`, { code: target.missingForTest }],
      [`a missing ${target.platform} field for a publish`, { code: target.missingForPublish }],
    ]),
    ['a test that threw', { code: 'publish.testFailed', params: { detail: browserBlocked } }],
    ['a publish that threw', { code: 'publish.failed', params: { detail: { code: 'publish.credentialsNotLatin1' } } }],
    ['the Settings tab', { code: 'publish.wordpressSaved' }],
    ['the Settings tab', { code: 'publish.wordpressFieldsMissing' }],
    ...table.operations
      .map((entry): [string, Message] => [entry.case, entry.result?.message ?? entry.error!])
      .filter(([, message]) => !outsideWords(message)),
  ])('%s', (_label, message) => {
    expect(formatMessage(message, 'en')).not.toMatch(vietnamese);
  });

  it('shows every result of the case table in Vietnamese as the table says', () => {
    for (const entry of table.operations) expect(formatMessage(entry.result?.message ?? entry.error!, 'vi')).toBe(entry.shows);
  });

  it.each<[Message, string, string]>([
    [
      { code: 'publish.wordpressConnected', params: { account: 'Nguyễn An' } },
      'Kết nối thành công! Đã xác thực tài khoản "Nguyễn An" trên WordPress.',
      'Connected! Signed in as "Nguyễn An" on WordPress.',
    ],
    [
      { code: 'publish.wordpressPublished', params: { status: 'DRAFT', id: '41' } },
      'Đã đẩy bài viết thành công lên WordPress ở trạng thái "DRAFT" (ID: 41)!',
      'The article was sent to WordPress with the status "DRAFT" (ID: 41)!',
    ],
    [
      { code: 'publish.wordpressConnectionFailed', params: { detail: browserBlocked } },
      'Lỗi kết nối WordPress: Trình duyệt đã chặn yêu cầu vì máy chủ không cho phép trang web khác gọi tới (CORS). Chương trình Quillora trên máy tính không có giới hạn này.',
      'Could not connect to WordPress: The browser blocked the request because the server does not allow calls from other websites (CORS). The Quillora desktop app has no such limit.',
    ],
    [
      { code: 'publish.wordpressPostFailedHttp', params: { status: '500', statusText: 'Internal Server Error' } },
      'Đăng bài thất bại: Lỗi HTTP 500 (Internal Server Error)',
      'Publishing failed: HTTP error 500 (Internal Server Error)',
    ],
    [
      { code: 'publish.webhookAnswerError', params: { status: '500', statusText: 'Internal Server Error', body: 'boom' } },
      'Webhook phản hồi lỗi: HTTP 500 Internal Server Error - boom',
      'The webhook answered with an error: HTTP 500 Internal Server Error - boom',
    ],
  ])('keeps the values of %j', (message, vi, en) => {
    expect(formatMessage(message, 'vi')).toBe(vi);
    expect(formatMessage(message, 'en')).toBe(en);
  });
});
