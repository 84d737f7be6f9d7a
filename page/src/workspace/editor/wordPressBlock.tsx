// A block of a WordPress post the article does not edit (a table, an embed, an HTML
// block): the engine's opaque element, drawn as a labelled chip that can be moved and
// deleted but not typed into, written back exactly as it was read so the post's block
// writer gets its markup back byte for byte.
import { Node, type Editor } from '@tiptap/react';
import { NodeViewWrapper, ReactNodeViewRenderer, type ReactNodeViewProps } from '@tiptap/react';
import { NodeSelection } from '@tiptap/pm/state';
import { ArrowDown, ArrowUp, Blocks, Trash2 } from 'lucide-react';
import { formatMessage } from '../../i18n/messages';
import { useLanguage } from '../../i18n/language';

export const WordPressBlock = Node.create({
  name: 'wordPressBlock',
  group: 'block',
  atom: true,
  selectable: true,
  // Dragged, it could land inside a list item or a quote, where the Markdown has no such
  // block: it moves between top-level blocks with its buttons instead.
  draggable: false,

  addAttributes() {
    return {
      name: {
        default: '',
        parseHTML: (element) => element.getAttribute('data-wp-block') ?? '',
        renderHTML: (attributes) => ({ 'data-wp-block': attributes.name }),
      },
      markup: {
        default: '',
        parseHTML: (element) => element.getAttribute('data-wp-markup') ?? '',
        renderHTML: (attributes) => ({ 'data-wp-markup': attributes.markup }),
      },
    };
  },

  parseHTML() {
    return [{ tag: 'div[data-wp-block][data-wp-markup]', priority: 60 }];
  },

  // The engine's form of the element, attribute for attribute.
  renderHTML({ node, HTMLAttributes }) {
    return ['div', { ...HTMLAttributes, contenteditable: 'false' }, String(node.attrs.name)];
  },

  addNodeView() {
    return ReactNodeViewRenderer(WordPressBlockView);
  },
});

// Swaps the top-level block at `position` with the one before (-1) or after (+1) it.
export function moveTopLevelBlock(editor: Editor, position: number, direction: -1 | 1): boolean {
  const { doc } = editor.state;
  const $position = doc.resolve(position);
  if ($position.depth !== 0) return false;
  const index = $position.index();
  const block = doc.child(index);
  const neighbour = index + direction >= 0 && index + direction < doc.childCount ? doc.child(index + direction) : null;
  if (!neighbour) return false;
  const target = direction < 0 ? position - neighbour.nodeSize : position + neighbour.nodeSize;
  const transaction = editor.state.tr.delete(position, position + block.nodeSize).insert(target, block);
  transaction.setSelection(NodeSelection.create(transaction.doc, target));
  editor.view.dispatch(transaction.scrollIntoView());
  return true;
}

function WordPressBlockView({ node, editor, getPos, deleteNode, selected }: ReactNodeViewProps) {
  const language = useLanguage();
  const name = String(node.attrs.name ?? '');
  const say = (code: Parameters<typeof formatMessage>[0]['code']) => formatMessage({ code }, language);
  const move = (direction: -1 | 1) => {
    const position = getPos();
    if (typeof position === 'number') moveTopLevelBlock(editor, position, direction);
  };
  const button =
    'flex h-7 w-7 items-center justify-center rounded-md text-slate-500 hover:bg-slate-200 hover:text-slate-800 disabled:opacity-40';
  return (
    <NodeViewWrapper
      data-testid="wp-block-chip"
      data-wp-name={name}
      contentEditable={false}
      className={`my-4 flex items-center gap-3 rounded-xl border border-dashed border-slate-300 bg-slate-50 px-3 py-2 ${selected ? 'ring-2 ring-indigo-300' : ''}`}
    >
      <Blocks size={18} className="shrink-0 text-slate-500" aria-hidden="true" />
      <div className="min-w-0 flex-1">
        <p className="truncate text-sm font-semibold text-slate-700">
          {formatMessage({ code: 'publish.wordpressBlockChip', params: { name } }, language)}
        </p>
        <p className="truncate text-xs text-slate-500">{say('page.wpBlockNote')}</p>
      </div>
      {editor.isEditable && (
        <div className="flex shrink-0 items-center gap-1">
          {(
            [
              ['btn-wp-block-up', 'page.wpBlockMoveUp', ArrowUp, () => move(-1)],
              ['btn-wp-block-down', 'page.wpBlockMoveDown', ArrowDown, () => move(1)],
              ['btn-wp-block-delete', 'page.wpBlockDelete', Trash2, () => deleteNode()],
            ] as const
          ).map(([testId, label, Icon, onClick]) => (
            <button
              key={testId}
              type="button"
              data-testid={testId}
              className={button}
              title={say(label)}
              aria-label={say(label)}
              onClick={onClick}
            >
              <Icon size={15} />
            </button>
          ))}
        </div>
      )}
    </NodeViewWrapper>
  );
}
