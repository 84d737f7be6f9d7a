import { describe, expect, it } from 'vitest';
import { onboardingSample } from '../../src/model/onboardingSample';
import { backupFileName, backupFileText, parseBackupFile } from '../../src/persistence/backupFile';
import { importBackup } from '../../src/persistence/backupTransfer';
import { noticeText, type Notice } from '../../src/i18n/messages';
import { vietnamese } from '../messageFixtures';

const articleMessage = vietnamese('page.articleInvalid');
const backupFormatMessage = vietnamese('page.backupFormat');

describe('backup file', () => {
  it('holds the articles only, pretty-printed, under a dated name', () => {
    const text = backupFileText([onboardingSample], Date.UTC(2026, 11, 20, 23, 30));
    expect(JSON.parse(text)).toEqual({
      app: 'quillora',
      version: '0.1.7',
      exportedAt: Date.UTC(2026, 11, 20, 23, 30),
      articleCount: 1,
      articles: [onboardingSample],
    });
    expect(text.split('\n')[1]).toBe('  "app": "quillora",');
    expect(backupFileName(Date.UTC(2026, 0, 5, 23, 59))).toBe('quillora-backup-2026-01-05.json');
  });

  it.each<[string, string, string | RegExp | null]>([
    ['its own export', backupFileText([onboardingSample]), null],
    ['broken JSON', '{"app":', /^File JSON bị lỗi cú pháp: /],
    ['another app', JSON.stringify({ app: 'other', articles: [onboardingSample] }), backupFormatMessage],
    ['no article list', JSON.stringify({ app: 'quillora', articles: {} }), backupFormatMessage],
    ['null', 'null', backupFormatMessage],
    ['a repeated id', JSON.stringify({ app: 'quillora', articles: [onboardingSample, onboardingSample] }), articleMessage],
  ])('reads %s', (_label, text, failure) => {
    const result = parseBackupFile(text);
    if (failure === null) expect(result).toEqual({ ok: true, articles: [onboardingSample] });
    else if (typeof failure === 'string') expect(result.ok === false && noticeText(result.message, 'vi')).toBe(failure);
    else expect(result.ok === false && noticeText(result.message, 'vi')).toMatch(failure);
  });
});

describe('importBackup', () => {
  const dialogue = (answer: boolean) => {
    const said: string[] = [];
    const say = (notice: Notice) => said.push(noticeText(notice, 'vi'));
    return { said, confirm: async (question: Notice) => (say(question), answer), alert: async (message: Notice) => void say(message) };
  };

  it('asks, merges and reports every article of the file', async () => {
    const ui = dialogue(true);
    const merged: unknown[] = [];
    await importBackup(backupFileText([onboardingSample]), ui, (articles) => merged.push(...articles));
    expect(merged).toEqual([onboardingSample]);
    expect(ui.said).toEqual([
      'Tìm thấy 1 bài viết trong file sao lưu. Bạn có muốn khôi phục không?',
      'Đã khôi phục thành công 1 bài viết!',
    ]);
  });

  it('merges nothing while its question is still open', async () => {
    let answer!: (yes: boolean) => void;
    const merged: unknown[] = [];
    const ui = { confirm: () => new Promise<boolean>((resolve) => (answer = resolve)), alert: async () => undefined };
    const done = importBackup(backupFileText([onboardingSample]), ui, (articles) => merged.push(...articles));
    await new Promise((resolve) => setTimeout(resolve, 0));
    expect(merged).toEqual([]);
    answer(true);
    await done;
    expect(merged).toEqual([onboardingSample]);
  });

  it('does nothing when the user declines, and explains a bad file', async () => {
    const declined = dialogue(false);
    const merge = () => expect.unreachable();
    await importBackup(backupFileText([onboardingSample]), declined, merge);
    expect(declined.said).toHaveLength(1);
    const bad = dialogue(true);
    await importBackup('{"app":"other","articles":[]}', bad, merge);
    expect(bad.said).toEqual([`Không thể nhập dữ liệu: ${backupFormatMessage}`]);
  });
});
