// Tables as the article keeps them: a header row, then rows of cells that each
// hold one paragraph of inline text (the Markdown's pipe rows have no room for
// more), with no column widths.
import { Extension, type Editor } from '@tiptap/react';
import { Plugin, TextSelection, type Transaction } from '@tiptap/pm/state';
import { Table, TableCell, TableHeader, TableRow, createTable } from '@tiptap/extension-table';

export const editorTable = [
  Table.configure({ resizable: false }),
  TableRow,
  TableHeader.extend({ content: 'paragraph' }),
  TableCell.extend({ content: 'paragraph' }),
  Extension.create({
    name: 'tableAsStored',
    priority: 1000,
    // Nor a line break, which the pipe row would write as a space.
    addKeyboardShortcuts() {
      const inTable = () => this.editor.isActive('table');
      return { 'Shift-Enter': inTable, 'Mod-Enter': inTable };
    },
    // The first row is the header row and no other, as the Markdown reads it,
    // whichever rows were deleted or cells pasted.
    addProseMirrorPlugins() {
      return [
        new Plugin({
          appendTransaction(transactions, _before, state) {
            if (!transactions.some((transaction) => transaction.docChanged)) return null;
            const { tableHeader, tableCell } = state.schema.nodes;
            let fixed: Transaction | null = null;
            state.doc.forEach((table, tableAt) => {
              if (table.type.name !== 'table') return;
              table.forEach((row, rowOffset, rowIndex) => {
                const wanted = rowIndex === 0 ? tableHeader! : tableCell!;
                row.forEach((cell, cellOffset) => {
                  if (cell.type !== wanted)
                    (fixed ??= state.tr).setNodeMarkup(tableAt + 1 + rowOffset + 1 + cellOffset, wanted, cell.attrs);
                });
              });
            });
            return fixed;
          },
        }),
      ];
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
