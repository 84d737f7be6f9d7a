// Tables as the article keeps them: a header row, then rows of cells that each
// hold one paragraph of inline text (the Markdown's pipe rows have no room for
// more), with no column widths.
import { Extension, type Editor } from '@tiptap/react';
import { TextSelection } from '@tiptap/pm/state';
import { Table, TableCell, TableHeader, TableRow, createTable } from '@tiptap/extension-table';

export const editorTable = [
  Table.configure({ resizable: false }),
  TableRow,
  TableHeader.extend({ content: 'paragraph' }),
  TableCell.extend({ content: 'paragraph' }),
  // Nor a line break, which the pipe row would write as a space.
  Extension.create({
    name: 'cellLineBreaks',
    priority: 1000,
    addKeyboardShortcuts() {
      const inTable = () => this.editor.isActive('table');
      return { 'Shift-Enter': inTable, 'Mod-Enter': inTable };
    },
  }),
];

// A 3×3 table with a header row, at the top level (a table inside a list item or
// a quote has no Markdown form): in place of the empty paragraph the caret is in,
// else after the block it is in. The caret goes into the first header cell.
export function insertTable(editor: Editor): void {
  editor
    .chain()
    .focus()
    .command(({ tr, state, dispatch }) => {
      const { $from } = tr.selection;
      const table = createTable(state.schema, 3, 3, true);
      if (!dispatch) return true;
      let at = tr.selection.from;
      if ($from.depth > 0) {
        const block = $from.node(1);
        at = $from.before(1);
        if (block.type.name === 'paragraph' && block.content.size === 0) tr.replaceWith(at, at + block.nodeSize, table);
        else tr.insert((at = $from.after(1)), table);
      } else tr.insert(at, table);
      // table > row > cell > paragraph
      tr.setSelection(TextSelection.near(tr.doc.resolve(at + 4))).scrollIntoView();
      return true;
    })
    .run();
}
