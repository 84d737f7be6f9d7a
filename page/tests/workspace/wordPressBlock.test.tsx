// @vitest-environment jsdom
// A post's opaque blocks in the canvas: shown as chips, kept through the editor's
// conversion back to the same Markdown lines, moved and deleted by their buttons.
import { act } from 'react';
import { beforeAll, describe, expect, it } from 'vitest';
import { loadEngine, toWordPressBlocksOver, wordPressToMarkdown } from '../../src/engine';
import type { Language } from '../../src/model/types';
import { openCanvas } from '../canvasFixture';
import { makeArticle } from '../fixtures';
import { click, settle } from '../pages/render';

beforeAll(() => loadEngine());

const table =
  '<!-- wp:table -->\n<figure class="wp-block-table"><table><tbody><tr><td>Giá "A" &amp; B</td></tr></tbody></table></figure>\n<!-- /wp:table -->';
const embed =
  '<!-- wp:embed {"url":"https://video.example/v/1","type":"video"} -->\n<figure class="wp-block-embed"><div class="wp-block-embed__wrapper">\nhttps://video.example/v/1\n</div></figure>\n<!-- /wp:embed -->';
const html = '<!-- wp:html -->\n<div class="cta">Đặt <b>ngay</b></div>\n<!-- /wp:html -->';
const paragraph = (words: string) => `<!-- wp:paragraph -->\n<p>${words}</p>\n<!-- /wp:paragraph -->`;
const post = [paragraph('Mở đầu'), table, paragraph('Giữa bài'), embed, html].join('\n\n');

async function openPost(language: Language = 'vi') {
  const content = wordPressToMarkdown(post);
  const canvas = openCanvas(makeArticle({ id: 'art-wp', title: 'Bài cũ', content }), { language });
  const chips = () => [...document.querySelectorAll<HTMLElement>('[data-testid="wp-block-chip"]')];
  const lines = () =>
    canvas
      .stored()
      .content.split('\n')
      .filter((line) => line.startsWith('{{wp-block '));
  // The body's blocks: a chip's name or a paragraph's text.
  const order = () =>
    canvas
      .stored()
      .content.split('\n\n')
      .map((block) => (block.startsWith('{{wp-block ') ? block.split(' ')[1] : block));
  // The chips are drawn by React after the editor's first view.
  await settle();
  return { ...canvas, content, chips, lines, order };
}

describe('the WordPress block chip', () => {
  it.each<[Language, string]>([
    ['vi', 'Khối WordPress: core/table'],
    ['en', 'WordPress block: core/table'],
  ])('is labelled with the block name in %s and cannot be typed into', async (language, label) => {
    const { chips } = await openPost(language);
    expect(chips().map((chip) => chip.dataset.wpName)).toEqual(['core/table', 'core/embed', 'core/html']);
    expect(chips()[0]!.textContent).toContain(label);
    expect(chips()[0]!.getAttribute('contenteditable')).toBe('false');
  });

  it('gives the same Markdown lines back after an edit elsewhere, and the post its markup byte for byte', async () => {
    const { editor, stored, content, lines } = await openPost();
    const before = content.split('\n').filter((line) => line.startsWith('{{wp-block '));
    expect(before).toHaveLength(3);
    act(() => void editor.chain().setTextSelection(3).insertContent('Rất ').run());
    await settle();
    expect(stored().content).not.toBe(content);
    expect(lines()).toEqual(before);
    const written = toWordPressBlocksOver(stored().content, post);
    for (const block of [table, embed, html]) expect(written).toContain(block);
  });

  it.each<[string, string, string[]]>([
    ['moves a block up past a paragraph', 'btn-wp-block-up', ['Mở đầu', 'core/table', 'core/embed', 'Giữa bài', 'core/html']],
    ['moves a block down past the next block', 'btn-wp-block-down', ['Mở đầu', 'core/table', 'Giữa bài', 'core/html', 'core/embed']],
    ['deletes a block', 'btn-wp-block-delete', ['Mở đầu', 'core/table', 'Giữa bài', 'core/html']],
  ])('%s', async (_name, button, expected) => {
    const { chips, order } = await openPost();
    expect(order()).toEqual(['Mở đầu', 'core/table', 'Giữa bài', 'core/embed', 'core/html']);
    await click(chips()[1]!.querySelector<HTMLElement>(`[data-testid="${button}"]`)!);
    await settle();
    expect(order()).toEqual(expected);
    expect(chips().map((chip) => chip.dataset.wpName)).toEqual(expected.filter((block) => block.startsWith('core/')));
  });

  it('stays last when moved down from the end', async () => {
    const { chips, order } = await openPost();
    await click(chips()[2]!.querySelector<HTMLElement>('[data-testid="btn-wp-block-down"]')!);
    await settle();
    const before = order();
    expect(before.at(-1)).toBe('core/html');
    await click(chips()[2]!.querySelector<HTMLElement>('[data-testid="btn-wp-block-down"]')!);
    await settle();
    expect(order()).toEqual(before);
  });
});
