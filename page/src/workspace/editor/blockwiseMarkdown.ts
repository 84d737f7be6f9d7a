// The editor's document as Markdown, converted block by block with a cache: a
// transaction keeps the node objects of the blocks it did not touch, so a keystroke
// serialises and converts only the block it changed instead of the whole article.
// Top-level blocks carry no marks, so their joined HTML is exactly what the
// editor's getHTML() returns, and their joined Markdown, trimmed, is what
// htmlToMarkdown makes of it; where a block has no Markdown of its own, the whole
// HTML is converted.
import { getHTMLFromFragment, type Editor } from '@tiptap/react';
import { Fragment, type Node } from '@tiptap/pm/model';
import { blockHtmlToMarkdown, htmlToMarkdown } from '../../engine';

interface Converted {
  html: string;
  markdown: string | null;
}

// `doc` is the editor's document unless another of its documents is given.
export function blockwiseMarkdown(): (editor: Editor, doc?: Node) => string {
  const blocks = new WeakMap<Node, Converted>();
  const convert = (editor: Editor, block: Node): Converted => {
    let converted = blocks.get(block);
    if (converted === undefined) {
      const html = getHTMLFromFragment(Fragment.from(block), editor.schema);
      converted = { html, markdown: blockHtmlToMarkdown(html) };
      blocks.set(block, converted);
    }
    return converted;
  };
  return (editor, doc = editor.state.doc) => {
    const converted: Converted[] = [];
    doc.forEach((block) => converted.push(convert(editor, block)));
    const pieces = converted.map((block) => block.markdown);
    if (pieces.every((piece) => piece !== null)) return pieces.join('').trim();
    return htmlToMarkdown(converted.map((block) => block.html).join(''));
  };
}
