// @vitest-environment jsdom
import { afterEach, beforeAll, describe, expect, it } from 'vitest';
import { Editor } from '@tiptap/react';
import StarterKit from '@tiptap/starter-kit';
import Highlight from '@tiptap/extension-highlight';
import { Placeholder } from '@tiptap/extensions';
import { htmlToMarkdown, loadEngine } from '../../src/engine';
import { blockwiseMarkdown } from '../../src/workspace/editor/blockwiseMarkdown';

beforeAll(() => loadEngine());

// Every block kind and mark of the canvas, marks nested and spanning text runs;
// some blocks (h4, a nested list, code, a rule) need the whole document's conversion.
// What the canvas writes most: the headings, paragraphs, lists and quotes each
// block converts alone.
const usual = [
  '<h2>Phần &amp; “một”</h2><p><strong>đậm <em>nghiêng</em></strong> và <mark data-color="#fef08a">tô</mark></p>',
  '<p>\u00a0đầu dòng<br>dòng mới</p><p></p><ul><li><p>một</p></li><li><p>hai</p></li></ul><blockquote><p>trích</p></blockquote>',
].join('');
const rich = [
  '<h1>Tiêu đề &amp; “dấu”</h1><h2>Phần <em>một</em></h2><h3>Ba</h3><h4>Bốn</h4>',
  '<p><strong>đậm <em>nghiêng</em></strong><em> tiếp</em> <s>gạch</s> <u>gạch dưới</u> <code>mã &lt;b&gt;</code></p>',
  '<p><mark data-color="#fef08a" style="background-color: #fef08a">tô</mark> <a href="https://a.example/?q=1&amp;r=2">liên kết</a><br>dòng mới</p>',
  '<ul><li><p>một</p><ul><li><p>lồng</p></li></ul></li><li><p>hai</p></li></ul><ol start="3"><li><p>ba</p></li></ol>',
  '<blockquote><p>trích dẫn</p></blockquote><pre><code class="language-js">const a = 1 &lt; 2;</code></pre><hr><p>\u00a0khoảng trắng\u00a0</p>',
].join('');

let editor: Editor | undefined;
afterEach(() => editor?.destroy());

function open(content: string) {
  editor = new Editor({
    extensions: [
      StarterKit.configure({ link: { autolink: true, openOnClick: false } }),
      Highlight.configure({ multicolor: true }),
      Placeholder.configure({ placeholder: 'Bắt đầu viết' }),
    ],
    content,
  });
  return editor;
}

// What the canvas stored before it converted by blocks: the whole HTML's Markdown.
const wholeMarkdown = (current: Editor) => htmlToMarkdown(current.getHTML());

describe('blockwiseMarkdown', () => {
  it.each([
    ['an empty document', ''],
    ['the usual blocks', usual],
    ['every block kind and mark', rich],
  ])('equals the whole HTML converted for %s', (_name, content) => {
    const opened = open(content);
    expect(blockwiseMarkdown()(opened)).toBe(wholeMarkdown(opened));
  });

  it.each([
    ['the usual blocks', usual],
    ['every block kind and mark', rich],
  ])('stays equal through edits of one block, of marks, of the block kind and of the whole document, from %s', (_name, start) => {
    const opened = open(start);
    const markdown = blockwiseMarkdown();
    expect(markdown(opened)).toBe(wholeMarkdown(opened));
    const edits: Array<(current: Editor) => void> = [
      (current) => current.commands.insertContentAt(current.state.doc.content.size - 1, 'x'),
      (current) => current.chain().setTextSelection({ from: 3, to: 8 }).toggleBold().run(),
      (current) => current.chain().setTextSelection(2).setNode('heading', { level: 2 }).run(),
      (current) => current.commands.setContent('<p>mới</p><p>hoàn toàn</p>'),
      (current) => current.chain().setTextSelection(2).setNode('heading', { level: 4 }).run(),
      (current) => current.chain().setTextSelection(2).toggleBulletList().run(),
      (current) => current.commands.undo(),
    ];
    for (const edit of edits) {
      edit(opened);
      expect(markdown(opened)).toBe(wholeMarkdown(opened));
    }
  });
});
