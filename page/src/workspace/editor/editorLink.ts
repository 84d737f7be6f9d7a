// The editor's link mark, shaped as the article keeps links: an address, and
// whether it opens in a new tab. Nothing else is stored, so nothing else is drawn:
// no default target, rel, class or title.
import Link from '@tiptap/extension-link';
import { isAllowedLinkTarget } from './linkTargets';

const newTab = { target: '_blank', rel: 'noopener noreferrer' };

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
