// The editor's HTML, serialised block by block with a cache: a transaction keeps
// the node objects of the blocks it did not touch, so a keystroke serialises only
// the block it changed instead of the whole article. Top-level blocks carry no
// marks, so the concatenation is exactly what the editor's getHTML() returns.
import type { Editor } from '@tiptap/react';
import { DOMSerializer, Fragment, type Node } from '@tiptap/pm/model';

export function blockwiseHtml(): (editor: Editor) => string {
  const serialised = new WeakMap<Node, string>();
  // One inert document for every block, as getHTML() serialises into one made
  // per call: pictures in it load nothing, and making a document per keystroke
  // cost more than the block itself.
  const scratch = document.implementation.createHTMLDocument();
  const container = scratch.createElement('div');
  return (editor) => {
    const serializer = DOMSerializer.fromSchema(editor.schema);
    let html = '';
    editor.state.doc.forEach((block) => {
      let text = serialised.get(block);
      if (text === undefined) {
        container.replaceChildren(serializer.serializeFragment(Fragment.from(block), { document: scratch }));
        text = container.innerHTML;
        serialised.set(block, text);
      }
      html += text;
    });
    return html;
  };
}
