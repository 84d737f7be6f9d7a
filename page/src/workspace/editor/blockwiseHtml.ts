// The editor's HTML, serialised block by block with a cache: a transaction keeps
// the node objects of the blocks it did not touch, so a keystroke serialises only
// the block it changed instead of the whole article. Top-level blocks carry no
// marks, so the concatenation is exactly what the editor's getHTML() returns.
import { getHTMLFromFragment, type Editor } from '@tiptap/react';
import { Fragment, type Node } from '@tiptap/pm/model';

export function blockwiseHtml(): (editor: Editor) => string {
  const serialised = new WeakMap<Node, string>();
  return (editor) => {
    let html = '';
    editor.state.doc.forEach((block) => {
      let text = serialised.get(block);
      if (text === undefined) {
        text = getHTMLFromFragment(Fragment.from(block), editor.schema);
        serialised.set(block, text);
      }
      html += text;
    });
    return html;
  };
}
