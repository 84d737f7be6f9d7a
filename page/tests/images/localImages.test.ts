import { createHash } from 'node:crypto';
import { IDBFactory } from 'fake-indexeddb';
import { beforeEach, describe, expect, it, vi } from 'vitest';
import { LocalImageStore, isAllowedImageSource, maxImageBytes, sniffImageType, usedImageSources } from '../../src/images/localImages';
import { noticeOf } from '../../src/i18n/messages';
import { blobOf, bmp, gif87, gif89, jpeg, png, riffWave, text, webp } from './fixtures';

const sha256 = (bytes: Uint8Array) => createHash('sha256').update(bytes).digest('hex');
const sourceOf = (bytes: Uint8Array, extension: string) => `local-image:${sha256(bytes)}.${extension}`;

let store: LocalImageStore;
beforeEach(() => {
  store = new LocalImageStore(new IDBFactory());
});

const refusal = (promise: Promise<unknown>) =>
  promise.then(
    () => 'saved',
    (error: unknown) => noticeOf(error),
  );

describe('image kinds', () => {
  it.each<[string, Uint8Array<ArrayBuffer>, string | undefined]>([
    ['PNG', png(), 'png'],
    ['JPEG', jpeg(), 'jpg'],
    ['GIF 87a', gif87(), 'gif'],
    ['GIF 89a', gif89(), 'gif'],
    ['WebP', webp(), 'webp'],
    ['BMP', bmp(), undefined],
    ['a RIFF file that is not WebP', riffWave(), undefined],
    ['SVG text', text(), undefined],
    ['nothing', new Uint8Array(), undefined],
    ['a PNG cut short', png().subarray(0, 7), undefined],
  ])('reads %s from its first bytes', (_label, bytes, extension) => {
    expect(sniffImageType(bytes)?.extension).toBe(extension);
  });

  it.each<[string, boolean]>([
    ['https://anh.example/cay.png', true],
    ['HTTPS://anh.example/cay.png', true],
    [`local-image:${'a'.repeat(64)}.webp`, true],
    ['http://anh.example/cay.png', false],
    [`local-image:${'A'.repeat(64)}.png`, false],
    [`local-image:${'a'.repeat(63)}.png`, false],
    [`local-image:${'a'.repeat(64)}.svg`, false],
    [`local-image:${'a'.repeat(64)}.png?x`, false],
    ['data:image/png;base64,AAAA', false],
    ['javascript:alert(1)', false],
  ])('lets an image block show %s: %s', (source, allowed) => {
    expect(isAllowedImageSource(source)).toBe(allowed);
  });
});

describe('the image store', () => {
  it('keeps an image under the SHA-256 of its bytes and its real kind, whatever the file says', async () => {
    const bytes = jpeg();
    const source = await store.save(new File([bytes], 'anh.png', { type: 'image/png' }));
    expect(source).toBe(sourceOf(bytes, 'jpg'));
    const read = await store.read(source);
    expect(read?.type).toBe('image/jpeg');
    expect(new Uint8Array(await read!.arrayBuffer())).toEqual(bytes);
    expect(await store.sources()).toEqual([source]);
  });

  it('stores the same picture once', async () => {
    const first = await store.save(blobOf(png()));
    const second = await store.save(blobOf(png()));
    const other = await store.save(blobOf(png(64, 1)));
    expect(second).toBe(first);
    expect(other).not.toBe(first);
    expect((await store.sources()).sort()).toEqual([first, other].sort());
  });

  it.each<[string, Blob, string]>([
    ['a file that is no image of the four kinds', blobOf(text(), 'image/png'), 'page.imageNotSupported'],
    ['a BMP', blobOf(bmp(), 'image/bmp'), 'page.imageNotSupported'],
    ['an image over 10 MiB', blobOf(png(maxImageBytes + 1)), 'page.imageTooLarge'],
  ])('refuses %s and stores nothing', async (_label, file, code) => {
    expect(await refusal(store.save(file))).toEqual({ code, params: {} });
    expect(await store.sources()).toEqual([]);
  });

  it('takes an image of exactly 10 MiB', async () => {
    expect(await store.save(blobOf(png(maxImageBytes)))).toMatch(/^local-image:[0-9a-f]{64}\.png$/);
  });

  it('knows nothing of a source it does not hold, nor of text that is no source', async () => {
    await store.save(blobOf(png()));
    expect(await store.read(sourceOf(gif89(), 'gif'))).toBeUndefined();
    expect(await store.read('https://anh.example/cay.png')).toBeUndefined();
  });

  it('takes bytes back from a backup only as the image their source names', async () => {
    const bytes = gif89();
    expect(await store.restore(sourceOf(bytes, 'gif'), bytes)).toBe(true);
    expect(await store.restore(sourceOf(bytes, 'png'), bytes), 'another kind').toBe(false);
    expect(await store.restore(sourceOf(png(), 'png'), bytes), 'other bytes').toBe(false);
    expect(await store.restore(sourceOf(text(), 'png'), text()), 'no image').toBe(false);
    expect(await store.sources()).toEqual([sourceOf(bytes, 'gif')]);
  });
});

describe('upload records', () => {
  const site = 'https://blog.example';

  it('remembers one upload per image and site, kept when the image is saved again', async () => {
    const source = await store.save(blobOf(png()));
    expect(await store.uploaded(source, site)).toBeUndefined();
    await store.rememberUpload(source, site, { id: 41, url: `${site}/wp-content/uploads/a.png` });
    await store.rememberUpload(source, 'https://khac.example', { id: 7, url: 'https://khac.example/a.png' });
    await store.save(blobOf(png()));
    await store.restore(source, png());
    expect(await store.uploaded(source, site)).toEqual({ id: 41, url: `${site}/wp-content/uploads/a.png` });
    expect(await store.uploaded(source, 'https://khac.example')).toEqual({ id: 7, url: 'https://khac.example/a.png' });
    expect(await store.uploaded(source, 'https://chua-dang.example')).toBeUndefined();
  });

  it('keeps no record for an image it does not hold', async () => {
    const source = sourceOf(png(), 'png');
    await store.rememberUpload(source, site, { id: 1, url: `${site}/a.png` });
    expect(await store.uploaded(source, site)).toBeUndefined();
    expect(await store.sources()).toEqual([]);
  });
});

describe('removal', () => {
  const a = sourceOf(png(), 'png');
  const b = sourceOf(gif89(), 'gif');

  it('finds the local images of bodies and featured images, and nothing else', () => {
    const used = usedImageSources([
      { content: `Mở đầu\n\n![Chậu](${a} "Tiêu đề")\n\n![Xa](https://anh.example/x.png)`, featuredImage: b },
      { content: `Chữ local-image:${'A'.repeat(64)}.png và ![x](${a})`, featuredImage: 5 },
      { content: undefined },
    ]);
    expect([...used].sort()).toEqual([a, b].sort());
  });

  it('removes only the images outside the used set that were stored before the given time', async () => {
    const now = vi.spyOn(Date, 'now').mockReturnValue(1_000);
    await store.save(blobOf(png()));
    await store.save(blobOf(gif89()));
    now.mockReturnValue(2_000);
    const recent = await store.save(blobOf(jpeg()));
    expect(await store.removeUnused(new Set([b]), 2_000)).toEqual([a]);
    expect((await store.sources()).sort()).toEqual([b, recent].sort());
    expect(await store.removeUnused(new Set([b]), 2_001)).toEqual([recent]);
    expect(await store.removeUnused(new Set([b]))).toEqual([]);
    now.mockRestore();
  });
});
