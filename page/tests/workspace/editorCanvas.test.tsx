// @vitest-environment jsdom
// The canvas keeps its editor, the article's body and the footer's count in step.
import { act } from 'react';
import { beforeAll, describe, expect, it } from 'vitest';
import type { Editor } from '@tiptap/react';
import { TextSelection } from '@tiptap/pm/state';
import { undoDepth } from '@tiptap/pm/history';
import { loadEngine } from '../../src/engine';
import type { Article } from '../../src/model/types';
import { openCanvas } from '../canvasFixture';
import { makeArticle } from '../fixtures';
import { buttonByText, click, type, type Rendered } from '../pages/render';

beforeAll(() => loadEngine());

function article(content: string, withOutline = false): Article {
  return makeArticle({
    id: 'art-canvas',
    title: 'Cây cảnh',
    focusKeyword: 'cây cảnh',
    ...(withOutline && {
      outline: {
        searchIntent: '',
        titles: [],
        metaDescription: '',
        outline: [{ heading: 'Ánh sáng', level: 2, keyPoints: [] }],
        faq: [],
      },
    }),
    content,
  });
}

// The canvas with its auto-write banner; `replace` writes a body from outside.
function open(start: Article) {
  const { shown, editor, stored, write } = openCanvas(start, { onAutoWrite: () => undefined });
  return { shown, editor, stored, replace: (content: string) => act(() => write({ content })) };
}

const typeAtEnd = (editor: Editor, text: string) =>
  act(() => {
    editor.commands.setTextSelection(editor.state.doc.content.size - 1);
    editor.view.dispatch(editor.view.state.tr.insertText(text));
  });

const words = (shown: Rendered) => shown.get('editor-footer-stats').textContent?.match(/Words: (\d+)/)?.[1];

describe('the editor canvas', () => {
  it('writes typed text into the body and counts its words', () => {
    const { shown, editor, stored } = open(article('Một hai ba'));
    typeAtEnd(editor, ' bốn năm');
    expect(stored().content).toBe('Một hai ba bốn năm');
    expect(words(shown)).toBe('5');
  });

  it('leaves the article as it is after an edit its Markdown does not carry, and keeps the edit', () => {
    const { shown, editor, stored } = open(article('Một hai'));
    typeAtEnd(editor, ' ');
    expect(stored()).toMatchObject({ content: 'Một hai', updatedAt: 1 });
    typeAtEnd(editor, 'ba');
    expect(stored()).toMatchObject({ content: 'Một hai ba', updatedAt: 2 });
    expect(shown.get('editor-content').textContent).toBe('Một hai ba');
  });

  it('shows a body written from outside, also one it typed before', () => {
    const { shown, editor, stored, replace } = open(article('Một'));
    typeAtEnd(editor, ' hai');
    const typed = stored().content;
    replace('## Khác hẳn\n\nMột đoạn mới.');
    expect(shown.get('editor-content').querySelector('h2')?.textContent).toBe('Khác hẳn');
    expect(words(shown)).toBe('5');
    replace(typed);
    expect(shown.get('editor-content').textContent).toBe('Một hai');
    expect(words(shown)).toBe('2');
  });

  it('takes the AI banner away once the typed body reaches 50 characters', () => {
    const { shown, editor } = open(article('x'.repeat(45), true));
    expect(shown.query('banner-ai-write-prompt')).not.toBeNull();
    typeAtEnd(editor, 'yyyy');
    expect(shown.query('banner-ai-write-prompt')).not.toBeNull();
    typeAtEnd(editor, 'z');
    expect(shown.query('banner-ai-write-prompt')).toBeNull();
  });

  // Bodies the converter writes in another form than they are stored in.
  const otherForms = [
    { name: 'ending with a web address', content: 'Xem thêm https://example.com' },
    { name: 'with `*` items', content: 'Cần có:\n\n* chậu\n* đất' },
    { name: 'with lines joined by single line feeds', content: 'Dòng một\nDòng hai' },
    { name: 'ending with a heading', content: 'Mở đầu.\n\n## Kết' },
    { name: 'ending with a web address in a `*` item', content: 'Cần có:\n\n* chậu\n* đất, xem https://example.com' },
  ];

  it.each(otherForms)('opens and clicks a body $name without writing it or leaving anything to undo', ({ content }) => {
    const { editor, stored } = open(article(content));
    act(() => {
      editor.commands.focus();
      const { doc } = editor.state;
      editor.view.dispatch(editor.state.tr.setSelection(TextSelection.create(doc, doc.content.size - 1)));
    });
    expect(stored()).toMatchObject({ content, updatedAt: 1 });
    expect(undoDepth(editor.state)).toBe(0);
  });

  it.each(otherForms)('gives a body $name back as stored when an edit to it is undone', ({ content }) => {
    const { editor, stored } = open(article(content));
    typeAtEnd(editor, 'x');
    expect(stored().content).not.toBe(content);
    act(() => void editor.commands.undo());
    expect(stored().content).toBe(content);
    expect(undoDepth(editor.state)).toBe(0);
  });

  it('offers only the blocks and marks the stored Markdown keeps', () => {
    const { editor } = open(article('Một'));
    const names = (types: Record<string, unknown>) => Object.keys(types).sort();
    expect({ nodes: names(editor.schema.nodes), marks: names(editor.schema.marks) }).toEqual({
      nodes: [
        'blockquote',
        'bulletList',
        'doc',
        'hardBreak',
        'heading',
        'image',
        'listItem',
        'orderedList',
        'paragraph',
        'table',
        'tableCell',
        'tableHeader',
        'tableRow',
        'text',
        'wordPressBlock',
      ],
      marks: ['bold', 'italic', 'link'],
    });
  });

  it.each<[string, { address: string; featured: boolean } | false, string | undefined]>([
    [
      'an address, also as the featured image',
      { address: 'https://anh.example/cay.png', featured: true },
      'https://anh.example/cay.png',
    ],
    ['an address for the body only', { address: 'https://anh.example/cay.png', featured: false }, undefined],
    ['a cancel', false, undefined],
  ])('inserts the image of its dialog and keeps the featured image as %s gives it', async (_label, answer, expected) => {
    const { shown, editor, stored } = open(article('Một'));
    await click(shown.get('btn-scribe-image'));
    const dialog = document.querySelector<HTMLElement>('[data-testid="image-dialog"]')!;
    const field = (testId: string) => dialog.querySelector<HTMLInputElement>(`[data-testid="${testId}"]`)!;
    if (answer) {
      type(field('input-image-address'), answer.address);
      type(field('input-image-dialog-alt'), 'Chậu cây');
      if (answer.featured) await click(field('input-image-featured'));
      await click(field('btn-image-insert'));
    } else {
      await click(buttonByText(dialog, 'Hủy')!);
    }
    expect(document.querySelector('[data-testid="image-dialog"]')).toBeNull();
    const images: unknown[] = [];
    editor.state.doc.forEach((block) => void (block.type.name === 'image' && images.push(block.attrs)));
    expect(images).toEqual(answer ? [{ src: answer.address, alt: 'Chậu cây', title: null }] : []);
    expect(stored().featuredImage).toBe(expected);
  });
});
