// The editor's link mark, shaped as the article keeps links: an address, and
// whether it opens in a new tab. Nothing else is stored, so nothing else is drawn:
// no default target, rel, class or title.
import Link from '@tiptap/extension-link';
import type { Editor } from '@tiptap/react';
import { Plugin, PluginKey } from '@tiptap/pm/state';
import { Decoration, DecorationSet } from '@tiptap/pm/view';
import { isAllowedLinkTarget } from './linkTargets';

const newTab = { target: '_blank', rel: 'noopener noreferrer' };

// The text the link form works on stays marked while the form has the focus
// (the editor's own selection is not drawn then).
const editing = new PluginKey<DecorationSet>('linkEditing');

export function markLinkEditing(editor: Editor, range: { from: number; to: number } | null): void {
  if (!editor.isDestroyed) editor.view.dispatch(editor.state.tr.setMeta(editing, range));
}

export function editorLink(openForm: () => void) {
  return Link.extend({
    // Text typed right after a link is not part of it.
    inclusive: false,
    addAttributes() {
      return {
        href: { default: null, parseHTML: (element) => element.getAttribute('href') },
        target: {
          default: null,
          parseHTML: (element) => (element.getAttribute('target') === '_blank' ? '_blank' : null),
          renderHTML: (attributes) => (attributes.target === '_blank' ? newTab : {}),
        },
      };
    },
    addProseMirrorPlugins() {
      return [
        ...(this.parent?.() ?? []),
        new Plugin<DecorationSet>({
          key: editing,
          state: {
            init: () => DecorationSet.empty,
            apply(transaction, marked) {
              const range = transaction.getMeta(editing) as { from: number; to: number } | null | undefined;
              if (range === undefined) return marked.map(transaction.mapping, transaction.doc);
              if (range === null || range.from === range.to) return DecorationSet.empty;
              return DecorationSet.create(transaction.doc, [Decoration.inline(range.from, range.to, { class: 'link-editing' })]);
            },
          },
          props: { decorations: (state) => editing.getState(state) },
        }),
      ];
    },
    addKeyboardShortcuts() {
      return {
        'Mod-k': () => {
          openForm();
          return true;
        },
      };
    },
  }).configure({
    openOnClick: false,
    enableClickSelection: false,
    autolink: true,
    linkOnPaste: true,
    defaultProtocol: 'https',
    HTMLAttributes: { target: null, rel: null, class: null },
    isAllowedUri: (address) => isAllowedLinkTarget(address),
  });
}
