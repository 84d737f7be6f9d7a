// @vitest-environment jsdom
// Links, tables and pasted HTML in the canvas: what the editor makes of them is
// exactly what the stored Markdown keeps.
import { act } from 'react';
import { beforeAll, describe, expect, it } from 'vitest';
import type { Editor } from '@tiptap/react';
import { loadEngine, markdownToHtml } from '../../src/engine';
import { linkTargetOf } from '../../src/workspace/editor/linkTargets';
import { openCanvas } from '../canvasFixture';
import { makeArticle } from '../fixtures';
import { click, type } from '../pages/render';

beforeAll(() => loadEngine());
// jsdom lays nothing out: scrolling a new table into view measures empty boxes.
const emptyRects = () => Object.assign([], { item: () => null }) as unknown as DOMRectList;
Range.prototype.getClientRects ??= emptyRects;
Range.prototype.getBoundingClientRect ??= () => new DOMRect();
Element.prototype.getClientRects ??= emptyRects;

function open(content: string) {
  const { shown, editor, stored: article } = openCanvas(makeArticle({ id: 'art-links', title: 'Cây cảnh', content }));
  const stored = () => article().content;
  const run = (step: (editor: Editor) => unknown) => act(() => void step(editor));
  return { shown, editor, stored, run };
}

// The document as a fresh editor makes it of the stored body.
const reopened = (body: string) => open(body).editor.getHTML();

describe('link addresses', () => {
  it.each([
    ['https://example.com/a', 'https://example.com/a'],
    ['  HTTP://example.com  ', 'HTTP://example.com'],
    ['MailTo:ban@example.com', 'MailTo:ban@example.com'],
    ['/gioi-thieu/', '/gioi-thieu/'],
    // Encoded as the Markdown writes them, so the target ends where it should.
    ['https://example.com/cây (1)', 'https://example.com/cây%20%281%29'],
    ['//example.com', null],
    ['javascript:alert(1)', null],
    ['JaVaScRiPt:alert(1)', null],
    ['java\tscript:alert(1)', null],
    ['https://exa\nmple.com', null],
    ['data:text/html,<b>x</b>', null],
    ['vbscript:x', null],
    ['file:///etc/passwd', null],
    ['ftp://example.com', null],
    ['gioi-thieu', null],
    ['#muc-1', null],
    ['   ', null],
    // The engine's own rule: "/\\host" leaves the site, a bare scheme is no address,
    // and C1 control characters hide a scheme as the others do.
    ['/\\evil.example', null],
    ['https://', null],
    ['https://exa\u0085mple.com', null],
  ])('%j becomes the target %j', (typed, target) => {
    expect(linkTargetOf(typed)).toBe(target);
  });
});

describe('the link form', () => {
  const form = () => document.querySelector<HTMLFormElement>('[data-testid="link-form"]');
  const field = (testId: string) => form()!.querySelector<HTMLInputElement>(`[data-testid="${testId}"]`)!;

  it('links the selection, changes the whole link under the caret, and removes it', async () => {
    const { editor, stored, run } = open('Đọc bài hướng dẫn.');
    run((e) => e.commands.setTextSelection({ from: 1, to: 8 }));
    run((e) => e.commands.keyboardShortcut('Mod-k'));
    expect(field('input-link-address').value).toBe('');
    expect(form()!.querySelector('[data-testid="btn-link-remove"]')).toBeNull();
    type(field('input-link-address'), 'https://example.com/huong-dan');
    await click(field('btn-link-apply'));
    expect(form()).toBeNull();
    expect(stored()).toBe('[Đọc bài](https://example.com/huong-dan) hướng dẫn.');

    // The caret inside the link, nothing selected: the form works on the whole link.
    run((e) => e.chain().focus().setTextSelection(4).run());
    run((e) => e.commands.keyboardShortcut('Mod-k'));
    expect(field('input-link-address').value).toBe('https://example.com/huong-dan');
    type(field('input-link-address'), '/huong-dan/');
    await click(field('input-link-new-tab'));
    await click(field('btn-link-apply'));
    expect(stored()).toBe('[Đọc bài](/huong-dan/){target="_blank"} hướng dẫn.');
    expect(editor.getHTML()).toBe(reopened(stored()));

    run((e) => e.chain().focus().setTextSelection(2).run());
    run((e) => e.commands.keyboardShortcut('Mod-k'));
    expect(field('input-link-new-tab').checked).toBe(true);
    await click(field('btn-link-remove'));
    expect(stored()).toBe('Đọc bài hướng dẫn.');
  });

  it('refuses an address that may not be a link, says why, and changes nothing', async () => {
    const { editor, stored, run } = open('Một đoạn.');
    run((e) => e.commands.setTextSelection({ from: 1, to: 4 }));
    run((e) => e.commands.keyboardShortcut('Mod-k'));
    for (const [address, message] of [
      ['', 'Hãy nhập địa chỉ của liên kết.'],
      ['javascript:alert(1)', 'Không thể dùng địa chỉ này cho liên kết.'],
    ] as const) {
      type(field('input-link-address'), address);
      await click(field('btn-link-apply'));
      expect(form()!.querySelector('[data-testid="link-form-error"]')?.textContent).toContain(message);
    }
    expect(stored()).toBe('Một đoạn.');
    expect(editor.getHTML()).not.toContain('<a');
  });

  it('closes when a body written from outside replaces the text it was opened on', () => {
    const { editor, run } = open('Một đoạn.');
    run((e) => e.commands.setTextSelection({ from: 1, to: 4 }));
    run((e) => e.commands.keyboardShortcut('Mod-k'));
    expect(form()).not.toBeNull();
    run((e) => e.commands.setContent('<p>Bài khác hẳn.</p>', { emitUpdate: false }));
    expect(form()).toBeNull();
    expect(editor.getHTML()).toBe('<p>Bài khác hẳn.</p>');
  });

  it('with nothing selected outside a link, inserts the address as the link’s text', async () => {
    const { stored, run } = open('Xem thêm:');
    run((e) => e.commands.setTextSelection(10));
    run((e) => e.commands.keyboardShortcut('Mod-k'));
    type(field('input-link-address'), 'https://example.com');
    await click(field('btn-link-apply'));
    expect(stored()).toBe('Xem thêm:[https://example.com](https://example.com)');
  });
});

describe('tables', () => {
  const tableButton = (shown: ReturnType<typeof open>['shown']) => shown.get('btn-scribe-table');

  it.each<[string, string, (editor: Editor) => unknown, string[]]>([
    [
      'an empty paragraph, in its place',
      'Trước.',
      (e) => e.chain().focus().setTextSelection(7).splitBlock().run(),
      ['paragraph', 'table', 'paragraph'],
    ],
    [
      'a list item, after the list',
      '- một\n- hai',
      (e) => e.chain().focus().setTextSelection(3).run(),
      ['bulletList', 'table', 'paragraph'],
    ],
    ['a quote, after the quote', '> Trích.', (e) => e.chain().focus().setTextSelection(3).run(), ['blockquote', 'table', 'paragraph']],
  ])('inserts a 3×3 table with a header row at the top level from %s', async (_where, body, place, blocks) => {
    const { shown, editor, stored, run } = open(body);
    run(place);
    await click(tableButton(shown));
    run((e) => e.commands.insertContent('Loại'));
    expect(editor.getJSON().content?.map((block) => block.type)).toEqual(blocks);
    expect(stored()).toBe(`${body}\n\n| Loại |  |  |\n| --- | --- | --- |\n|  |  |  |\n|  |  |  |`);
  });

  it('adds and removes rows and columns from the table button’s menu, and keeps one paragraph a cell', async () => {
    const { shown, editor, stored, run } = open('| A | B |\n| --- | --- |\n| 1 | 2 |');
    // In the body cell "1".
    let one = 0;
    editor.state.doc.descendants((node, position) => void (node.text === '1' && (one = position)));
    run((e) =>
      e
        .chain()
        .focus()
        .setTextSelection(one + 1)
        .run(),
    );
    const menu = async (testId: string) => {
      await click(tableButton(shown));
      await click(shown.get(testId));
    };
    await menu('btn-table-add-row');
    await menu('btn-table-add-column');
    expect(stored()).toBe('| A |  | B |\n| --- | --- | --- |\n| 1 |  | 2 |\n|  |  |  |');
    // Enter makes no second paragraph: a pipe row has room for one.
    run((e) => e.commands.keyboardShortcut('Enter'));
    expect(stored()).toBe('| A |  | B |\n| --- | --- | --- |\n| 1 |  | 2 |\n|  |  |  |');
    await menu('btn-table-delete-row');
    await menu('btn-table-delete-column');
    expect(stored()).toBe('|  | B |\n| --- | --- |\n|  |  |');
    await menu('btn-table-delete');
    expect(stored()).toBe('');
  });
  it('keeps the first row the header row, as the Markdown reads it, when the header row is deleted', async () => {
    const { shown, editor, stored, run } = open('| A | B |\n| --- | --- |\n| 1 | 2 |\n| 3 | 4 |');
    run((e) => e.chain().focus().setTextSelection(3).run());
    await click(tableButton(shown));
    await click(shown.get('btn-table-delete-row'));
    expect(stored()).toBe('| 1 | 2 |\n| --- | --- |\n| 3 | 4 |');
    expect(editor.getHTML()).toBe(reopened(stored()));
  });

  it('takes lines and blocks pasted into a cell as one line, words apart, and makes no line break there', () => {
    const { stored, run } = open('| A | B |\n| --- | --- |\n| 1 | 2 |');
    const intoFirstCell = (paste: (editor: Editor) => unknown) => {
      run((e) => {
        let end = 0;
        e.state.doc.descendants((node, position) => void (node.text?.startsWith('1') && (end = position + node.nodeSize)));
        e.chain().focus().setTextSelection(end).run();
      });
      run(paste);
    };
    const event = () => new Event('paste') as ClipboardEvent;
    intoFirstCell((e) => e.view.pasteText('x\ny', event()));
    expect(stored()).toBe('| A | B |\n| --- | --- |\n| 1x y | 2 |');
    intoFirstCell((e) => e.view.pasteHTML('<h2>T</h2><p>p <b>đậm</b></p><ul><li>l</li></ul>', event()));
    expect(stored()).toBe('| A | B |\n| --- | --- |\n| 1x yT p **đậm** l | 2 |');
    intoFirstCell((e) => e.commands.keyboardShortcut('Shift-Enter'));
    expect(stored()).toBe('| A | B |\n| --- | --- |\n| 1x yT p **đậm** l | 2 |');
  });
});

describe('pasted HTML', () => {
  const paste = (html: string, body = '') => {
    const opened = open(body);
    opened.run((e) =>
      e
        .chain()
        .focus()
        .setTextSelection(e.state.doc.content.size - 1)
        .run(),
    );
    opened.run((e) => e.view.pasteHTML(html, new Event('paste') as ClipboardEvent));
    return opened;
  };

  it.each([
    ['levels 4 to 6 as level-3 headings', '<h4>Bốn</h4><h5>Năm</h5><h6>Sáu</h6>', '### Bốn\n\n### Năm\n\n### Sáu'],
    [
      'a cell’s paragraphs, line breaks and nested table as one line, words apart',
      '<table><tr><th>Tên</th><th>Ghi chú</th></tr><tr><td><p>Sen</p><p>đá</p></td><td>một<br>hai<table><tr><td>ba</td><td><b>bốn</b></td></tr></table></td></tr></table>',
      '| Tên | Ghi chú |\n| --- | --- |\n| Sen đá | một hai ba **bốn** |',
    ],
    [
      'a table without header cells, its first row the header',
      '<table><tbody><tr><td>A</td><td>B</td></tr><tr><td>1</td></tr></tbody></table>',
      '| A | B |\n| --- | --- |\n| 1 |  |',
    ],
    [
      'links with allowed targets, and the text of the others',
      '<p><a href="https://example.com" target="_blank" rel="nofollow" class="c" title="t">một</a> <a href="javascript:alert(1)">hai</a> <a href=" JAVASCRIPT:x">ba</a> <a href="data:text/html,x">bốn</a> <a href="/gioi-thieu/">năm</a></p>',
      '[một](https://example.com){target="_blank"} hai ba bốn [năm](/gioi-thieu/)',
    ],
    [
      'no script, style, frame, hidden text or tracking pixel',
      '<style>p{}</style><script>x()</script><p>Đoạn<img src="https://example.com/p.gif" width="1" height="1"></p><iframe src="https://example.com"></iframe><div style="display: none">ẩn</div><noscript>bật</noscript>',
      'Đoạn',
    ],
    [
      'lists, quotes, bold and italic',
      '<ul><li><b>một</b></li><li><i>hai</i></li></ul><ol><li>ba</li></ol><blockquote><p>bốn</p></blockquote>',
      '- **một**\n- *hai*\n\n1. ba\n\n> bốn',
    ],
    [
      'a word processor’s list paragraphs as the lists they show',
      [
        '<p class=MsoNormal>Cần có:</p>',
        ...[
          ['1', '·', 'Chậu'],
          ['1', '·', 'Đất'],
          ['2', 'o', 'Đất thịt'],
          ['1', '1.', 'Tưới'],
          ['1', '2.', 'Bón'],
        ].map(
          ([level, glyph, text]) =>
            `<p class=MsoListParagraph style='text-indent:-18.0pt;mso-list:l0 level${level} lfo1'><![if !supportLists]><span style='font-family:Symbol;mso-list:Ignore'>${glyph}<span style='font:7.0pt "Times New Roman"'>&nbsp;&nbsp;</span></span><![endif]>${text}<o:p></o:p></p>`,
        ),
        '<p class=MsoNormal>Xong.</p>',
      ].join(''),
      'Cần có:\n\n- Chậu\n- Đất\n  - Đất thịt\n\n1. Tưới\n2. Bón\n\nXong.',
    ],
  ])('keeps %s', (_what, html, markdown) => {
    const { editor, stored } = paste(html);
    expect(stored()).toBe(markdown);
    expect(editor.getHTML()).toBe(reopened(markdown));
  });

  it('merges pasted inline text into the paragraph it lands in', () => {
    const { stored } = paste('<p>Tiếp <em>theo</em></p>', 'Một đoạn.');
    expect(stored()).toBe('Một đoạn.Tiếp *theo*');
  });

  it('leaves the document as the Markdown shows it when opened again', () => {
    const html = markdownToHtml('# A\n\n[b](https://example.com) c\n\n| x | y |\n| --- | --- |\n| 1 | 2 |');
    const { editor } = paste(`<div><section>${html}</section></div>`);
    expect(editor.getHTML()).toBe(reopened('# A\n\n[b](https://example.com) c\n\n| x | y |\n| --- | --- |\n| 1 | 2 |'));
  });
});
