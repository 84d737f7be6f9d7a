// @vitest-environment jsdom
// The image block as the editor writes and draws it, and the dialog that inserts one.
import 'fake-indexeddb/auto';
import { act } from 'react';
import { afterAll, beforeAll, describe, expect, it, vi } from 'vitest';
import { Editor } from '@tiptap/react';
import StarterKit from '@tiptap/starter-kit';
import { loadEngine } from '../../src/engine';
import { LocalImageStore, readLocalImage, saveLocalImage } from '../../src/images/localImages';
import type { Language } from '../../src/model/types';
import { ImageBlock } from '../../src/workspace/editor/imageBlock';
import { openCanvas } from '../canvasFixture';
import { makeArticle } from '../fixtures';
import { chooseFile, click, settle, type } from '../pages/render';
import { blobOf, png, text } from './fixtures';

beforeAll(async () => {
  await loadEngine();
  // jsdom has no object URLs; the block only needs one per stored image.
  let next = 0;
  vi.spyOn(URL, 'createObjectURL').mockImplementation(() => `blob:test/${(next += 1)}`);
  vi.spyOn(URL, 'revokeObjectURL').mockImplementation(() => undefined);
});
afterAll(() => vi.restoreAllMocks());

describe('the image node', () => {
  const html = (content: string) => new Editor({ extensions: [StarterKit, ImageBlock], content }).getHTML();

  it.each<[string, string, string]>([
    [
      'with its alternative text',
      '<img src="https://anh.example/a.png" alt="Chậu cây">',
      '<img src="https://anh.example/a.png" alt="Chậu cây">',
    ],
    [
      'with a title',
      '<img title="Tiêu đề" alt="A" src="https://anh.example/a.png" width="9">',
      '<img src="https://anh.example/a.png" alt="A" title="Tiêu đề">',
    ],
    ['without alternative text', '<img src="https://anh.example/a.png">', '<img src="https://anh.example/a.png" alt="">'],
    ['a local image', `<img src="local-image:${'b'.repeat(64)}.png" alt="">`, `<img src="local-image:${'b'.repeat(64)}.png" alt="">`],
    ['an http address', '<p>x</p><img src="http://anh.example/a.png" alt="A">', '<p>x</p>'],
    ['a data address', '<p>x</p><img src="data:image/png;base64,AAAA" alt="A">', '<p>x</p>'],
    ['a script address', '<p>x</p><img src="javascript:alert(1)" alt="A">', '<p>x</p>'],
  ])('writes an image %s as the converter reads it', (_label, content, expected) => {
    expect(html(content)).toBe(expected);
  });
});

function open(language: Language = 'vi', content = '') {
  const { shown, editor, stored } = openCanvas(makeArticle({ id: 'art-image', title: 'Cây cảnh', content }), { language });
  const dialogField = <T extends HTMLElement = HTMLInputElement>(testId: string) =>
    document.querySelector<T>(`[data-testid="image-dialog"] [data-testid="${testId}"]`);
  const images = () => {
    const found: Array<Record<string, unknown>> = [];
    editor.state.doc.forEach((block) => void (block.type.name === 'image' && found.push(block.attrs)));
    return found;
  };
  return { shown, editor, stored, dialogField, images };
}

describe('the image dialog', () => {
  it('inserts a local file as a stored image, drawn with its alternative text field', async () => {
    const { shown, dialogField, images } = open();
    await click(shown.get('btn-scribe-image'));
    await chooseFile(dialogField('input-image-file')!, new File([png()], 'chau.png', { type: 'image/png' }));
    type(dialogField('input-image-dialog-alt')!, 'Chậu cây xanh');
    await click(dialogField('btn-image-insert')!);
    // Hashing and storing the file take a varying number of turns on a busy machine.
    await vi.waitFor(async () => {
      await settle();
      expect(document.querySelector('[data-testid="image-dialog"]')).toBeNull();
    });
    const [image] = images();
    expect(image).toMatchObject({ src: expect.stringMatching(/^local-image:[0-9a-f]{64}\.png$/), alt: 'Chậu cây xanh' });
    expect(await readLocalImage(String(image!.src))).toBeDefined();
    const block = shown.get('image-block');
    expect(block.querySelector('img')?.getAttribute('src')).toMatch(/^blob:/);
    expect(block.querySelector<HTMLInputElement>('[data-testid="input-image-alt"]')?.value).toBe('Chậu cây xanh');
  });

  it.each<[string, string]>([
    ['https://anh.example/cây (1).png', 'https://anh.example/c%C3%A2y%20%281%29.png'],
    ['  HTTPS://Anh.Example/a.png ', 'https://anh.example/a.png'],
  ])('inserts the address %s as its image line can hold it', async (typed, source) => {
    const { shown, dialogField, images } = open();
    await click(shown.get('btn-scribe-image'));
    type(dialogField('input-image-address')!, typed);
    await click(dialogField('btn-image-insert')!);
    expect(images()).toEqual([{ src: source, alt: '', title: null }]);
  });

  it.each<[string, (fields: ReturnType<typeof open>['dialogField']) => Promise<void>, string]>([
    ['nothing chosen', async () => undefined, 'Hãy nhập địa chỉ ảnh hoặc chọn một file ảnh.'],
    [
      'an http address',
      async (field) => type(field('input-image-address')!, 'http://anh.example/a.png'),
      'Địa chỉ ảnh phải bắt đầu bằng https://.',
    ],
    [
      'text that is no address',
      async (field) => type(field('input-image-address')!, 'https//anh'),
      'Địa chỉ ảnh phải bắt đầu bằng https://.',
    ],
    [
      'a file that is no image',
      (field) => chooseFile(field('input-image-file')!, new File([text()], 'anh.png', { type: 'image/png' })),
      'Chỉ chèn được ảnh PNG, JPEG, GIF hoặc WebP.',
    ],
    [
      'an image the storage cannot take',
      (field) => {
        vi.spyOn(LocalImageStore.prototype, 'save').mockRejectedValueOnce(new DOMException('full', 'QuotaExceededError'));
        return chooseFile(field('input-image-file')!, new File([png()], 'anh.png', { type: 'image/png' }));
      },
      'Chưa lưu được ảnh vào dự án. Hãy kiểm tra dung lượng lưu trữ rồi thử lại.',
    ],
  ])('refuses %s and stays open', async (_label, fill, message) => {
    const { shown, dialogField, images, stored } = open();
    await click(shown.get('btn-scribe-image'));
    await fill(dialogField);
    await click(dialogField('btn-image-insert')!);
    await vi.waitFor(async () => {
      await settle();
      expect(dialogField('image-dialog-error')?.textContent).toBe(message);
    });
    expect(images()).toEqual([]);
    expect(stored().content).toBe('');
  });
});

describe('the image block', () => {
  it('edits the alternative text of its node, hinting at it while it is empty, in the interface language', async () => {
    for (const [language, hint] of [
      ['vi', 'Thêm văn bản thay thế'],
      ['en', 'Add alternative text'],
    ] as const) {
      const { shown, editor, images } = open(language);
      act(() => void editor.commands.setContent('<img src="https://anh.example/a.png">'));
      await settle();
      const field = shown.get('input-image-alt') as HTMLInputElement;
      expect({ value: field.value, hint: field.placeholder }).toEqual({ value: '', hint });
      type(field, 'Cây lưỡi hổ');
      expect(images()).toEqual([{ src: 'https://anh.example/a.png', alt: 'Cây lưỡi hổ', title: null }]);
      await settle();
      expect((shown.get('input-image-alt') as HTMLInputElement).value).toBe('Cây lưỡi hổ');
      expect(shown.get('image-block').querySelector('img')?.getAttribute('alt')).toBe('Cây lưỡi hổ');
    }
  });

  it('says so when a local image is not in the project', async () => {
    const kept = await saveLocalImage(blobOf(png(64, 5)));
    const { shown, editor } = open();
    act(() => void editor.commands.setContent(`<img src="${kept}" alt="a"><img src="local-image:${'c'.repeat(64)}.png" alt="b">`));
    await settle();
    const [found, missing] = shown.container.querySelectorAll('[data-testid="image-block"]');
    expect(found?.querySelector('img')?.getAttribute('src')).toMatch(/^blob:/);
    expect(missing?.querySelector('img')).toBeNull();
    expect(missing?.textContent).toContain('Không tìm thấy ảnh này trong dự án.');
  });
});
