import { IDBFactory } from 'fake-indexeddb';
import { describe, expect, it } from 'vitest';
import { LocalImageStore } from '../../src/images/localImages';
import { onboardingSample } from '../../src/model/onboardingSample';
import { backupFileName, backupFileText, parseBackupFile } from '../../src/persistence/backupFile';
import { backupImages, importBackup, restoreBackupImages } from '../../src/persistence/backupTransfer';
import { blobOf, gif89, png } from '../images/fixtures';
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
    if (failure === null) expect(result).toEqual({ ok: true, articles: [onboardingSample], images: [] });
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

describe('a backup with local images', () => {
  const withImages = async () => {
    const store = new LocalImageStore(new IDBFactory());
    const shown = await store.save(blobOf(png()));
    const featured = await store.save(blobOf(gif89()));
    const unused = await store.save(blobOf(png(64, 3)));
    const article = { ...onboardingSample, content: `Mở đầu\n\n![Chậu cây](${shown})`, featuredImage: featured };
    return { store, article, shown, featured, unused };
  };
  const yes = { confirm: async () => true, alert: async () => undefined };

  it('carries the images its articles show and gives them back to a fresh profile', async () => {
    const { store, article, shown, featured } = await withImages();
    const text = backupFileText([article], 1, await backupImages([article], store));
    expect((JSON.parse(text) as { images: Array<{ source: string }> }).images.map((image) => image.source).sort()).toEqual(
      [shown, featured].sort(),
    );

    const fresh = new LocalImageStore(new IDBFactory());
    const merged: unknown[] = [];
    await importBackup(
      text,
      yes,
      (articles) => merged.push(...articles),
      (images) => restoreBackupImages(images, fresh),
    );
    expect(merged).toEqual([article]);
    expect((await fresh.sources()).sort()).toEqual([shown, featured].sort());
    expect(new Uint8Array(await (await fresh.read(shown))!.arrayBuffer())).toEqual(png());
  });

  it('leaves out an image that is not stored, and keeps back what does not match its source', async () => {
    const { store, article, shown, featured } = await withImages();
    await store.removeUnused(new Set([shown]));
    const images = await backupImages([article], store);
    expect(images.map((image) => image.source)).toEqual([shown]);

    const tampered = [
      { source: featured, data: images[0]!.data },
      { source: shown, data: '%%% not base64' },
      { source: 'https://anh.example/a.png', data: images[0]!.data },
      ...images,
    ];
    const parsed = parseBackupFile(JSON.stringify({ app: 'quillora', articles: [article], images: [...tampered, 'x', { source: 1 }] }));
    expect(parsed.ok && parsed.images).toEqual(tampered);
    const fresh = new LocalImageStore(new IDBFactory());
    expect(await restoreBackupImages(tampered, fresh)).toBe(1);
    expect(await fresh.sources()).toEqual([shown]);
  });

  it('writes no image field for articles without local images, and reads a file of before as it was', async () => {
    const text = backupFileText([onboardingSample], 1, await backupImages([onboardingSample], new LocalImageStore(new IDBFactory())));
    expect(Object.keys(JSON.parse(text) as object)).toEqual(['app', 'version', 'exportedAt', 'articleCount', 'articles']);
    let restored = false;
    const merged: unknown[] = [];
    await importBackup(
      text,
      yes,
      (articles) => merged.push(...articles),
      async () => void (restored = true),
    );
    expect({ merged, restored }).toEqual({ merged: [onboardingSample], restored: false });
  });

  it('merges nothing when its images cannot be stored', async () => {
    const { store, article } = await withImages();
    const text = backupFileText([article], 1, await backupImages([article], store));
    const said: string[] = [];
    const ui = { confirm: async () => true, alert: async (message: Notice) => void said.push(noticeText(message, 'vi')) };
    await importBackup(
      text,
      ui,
      () => expect.unreachable(),
      async () => {
        throw new DOMException('full', 'QuotaExceededError');
      },
    );
    expect(said).toEqual(['Không thể nhập dữ liệu: full']);
  });
});
