// HTML pasted from a web page or a word processor, brought to what the article
// keeps before the editor reads it: the page's own parts that show no content
// (scripts, styles, frames, hidden elements, tracking pixels) are dropped, then
// the rest goes through the editor's schema and the engine's Markdown both ways,
// so the pasted document is exactly what the stored Markdown shows when the
// article is opened again.
import { getHTMLFromFragment } from '@tiptap/react';
import { DOMParser as SchemaParser, Fragment, type Node as ProseMirrorNode, type Schema } from '@tiptap/pm/model';
import type { EditorView } from '@tiptap/pm/view';
import { htmlToMarkdown, markdownToHtml } from '../../engine';

const noContent = [
  'head',
  'script',
  'noscript',
  'style',
  'link',
  'meta',
  'template',
  'iframe',
  'frame',
  'object',
  'embed',
  'svg',
  'math',
  'canvas',
  'video',
  'audio',
  'form',
  'input',
  'button',
  'select',
  'textarea',
  '[hidden]',
].join(', ');

// What a cell may hold of its inline content: the Markdown keeps one line per cell.
const inlineElements = new Set([
  'A',
  'ABBR',
  'B',
  'CITE',
  'CODE',
  'EM',
  'FONT',
  'I',
  'MARK',
  'Q',
  'S',
  'SMALL',
  'SPAN',
  'STRONG',
  'SUB',
  'SUP',
  'TIME',
  'U',
]);

const ELEMENT = 1;
const TEXT = 3;

export function cleanPastedHtml(html: string, view: EditorView): string {
  const { schema } = view.state;
  const toCell = inCell(view);
  // Our own copies carry the editor's slice: they hold nothing the schema has not made.
  const ours = html.includes('data-pm-slice');
  if (ours && !toCell) return html;
  // An inert document: nothing in it runs or loads.
  const page = new DOMParser().parseFromString(html, 'text/html');
  page.querySelectorAll(noContent).forEach((element) => element.remove());
  for (const element of page.querySelectorAll('[style], img')) if (hidden(element)) element.remove();
  for (const element of page.querySelectorAll('*'))
    for (const { name } of [...element.attributes]) if (/^on/i.test(name)) element.removeAttribute(name);
  // Levels 4 to 6 look like the article's smallest heading.
  for (const heading of page.querySelectorAll('h4, h5, h6')) {
    const smallest = page.createElement('h3');
    smallest.append(...heading.childNodes);
    heading.replaceWith(smallest);
  }
  wordLists(page);
  // Outer cells first: an inner table's cells are flattened with their outer cell.
  page.querySelectorAll('td, th').forEach(flattenCell);
  // A table pasted into a table is laid over its cells by the table's own paste.
  if (toCell && page.querySelector('table, tr, td, th')) return ours ? html : page.body.innerHTML;
  const doc = SchemaParser.fromSchema(schema).parse(page.body);
  const kept = ours
    ? doc
    : SchemaParser.fromSchema(schema).parse(readHtml(markdownToHtml(htmlToMarkdown(getHTMLFromFragment(doc.content, schema)))));
  return getHTMLFromFragment(toCell ? Fragment.from(oneLine(kept, schema)) : kept.content, schema);
}

// Plain text pasted into a cell is one line: a cell holds one paragraph.
export function cleanPastedText(text: string, _plain: boolean, view: EditorView): string {
  return inCell(view) ? text.replace(/\s*[\r\n]+\s*/g, ' ') : text;
}

function inCell(view: EditorView): boolean {
  const { $from } = view.state.selection;
  for (let depth = $from.depth; depth > 0; depth--) {
    const role = $from.node(depth).type.spec.tableRole;
    if (role === 'cell' || role === 'header_cell') return true;
  }
  return false;
}

// The inline content of a document's text blocks in one paragraph, words kept apart.
function oneLine(doc: ProseMirrorNode, schema: Schema): ProseMirrorNode {
  const line: ProseMirrorNode[] = [];
  const gap = () => {
    if (line.length > 0) line.push(schema.text(' '));
  };
  doc.descendants((node) => {
    if (!node.isTextblock) return true;
    gap();
    node.forEach((child) => (child.isText ? line.push(child) : gap()));
    return false;
  });
  return schema.nodes.paragraph!.create(null, line);
}

// HTML the engine wrote, read into an inert fragment.
function readHtml(html: string): DocumentFragment {
  const holder = document.createElement('template');
  holder.innerHTML = html;
  return holder.content;
}

// Word puts a list on the clipboard as paragraphs marked "mso-list", each led by
// its bullet or number in a span marked to be ignored: they become the list they show.
function wordLists(page: Document) {
  let list: Element | null = null;
  for (const paragraph of page.querySelectorAll('p[style*="mso-list"]')) {
    const style = paragraph.getAttribute('style') ?? '';
    const marker = paragraph.querySelector('[style*="mso-list"]');
    const glyph = marker?.textContent?.trim() ?? '';
    marker?.remove();
    const kind = /^[\da-z]{1,4}[.)]$/i.test(glyph) ? 'OL' : 'UL';
    const nested = Number(/level(\d+)/i.exec(style)?.[1] ?? 1) > 1;
    const item = page.createElement('li');
    item.append(...paragraph.childNodes);
    // A paragraph right after the list the previous one went into goes on with it.
    const goesOn = list !== null && list.nextElementSibling === paragraph;
    const parent = goesOn && nested ? list!.lastElementChild : null;
    if (parent) {
      let inner = parent.lastElementChild;
      if (!inner || (inner.tagName !== 'UL' && inner.tagName !== 'OL')) inner = parent.appendChild(page.createElement(kind));
      inner.appendChild(item);
    } else {
      if (!goesOn || list!.tagName !== kind) paragraph.before((list = page.createElement(kind)));
      list!.appendChild(item);
    }
    paragraph.remove();
  }
}

// Hidden by its style, or an image of a pixel or less (a page's tracking pixel).
function hidden(element: Element): boolean {
  const style = (element.getAttribute('style') ?? '').replace(/\s/g, '').toLowerCase();
  if (/(?:^|;)(?:display:none|visibility:hidden)/.test(style)) return true;
  if (element.tagName !== 'IMG') return false;
  const tiny = (value: string | null | undefined) => value != null && value !== '' && parseFloat(value) <= 1;
  const styled = (name: string) => /^([\d.]+)(?:px)?$/.exec(new RegExp(`(?:^|;)${name}:([^;]*)`).exec(style)?.[1] ?? '')?.[1];
  return tiny(element.getAttribute('width')) || tiny(element.getAttribute('height')) || tiny(styled('width')) || tiny(styled('height'));
}

// A cell's blocks, line breaks and nested tables become one line of its inline
// content, their words kept apart by spaces.
function flattenCell(cell: Element) {
  const page = cell.ownerDocument;
  const line = page.createElement('p');
  const copy = (from: Node, into: Node) => {
    for (const child of [...from.childNodes]) {
      if (child.nodeType === TEXT) into.appendChild(page.createTextNode(child.textContent ?? ''));
      else if (child.nodeType !== ELEMENT || (child as Element).tagName === 'IMG') continue;
      else if (inlineElements.has((child as Element).tagName)) copy(child, into.appendChild(child.cloneNode(false)));
      else {
        into.appendChild(page.createTextNode(' '));
        copy(child, into);
        into.appendChild(page.createTextNode(' '));
      }
    }
  };
  copy(cell, line);
  cell.replaceChildren(line);
}
