// The toolbar's table button: outside a table it inserts one; inside one it
// opens the menu of its rows and columns.
import { useCallback, useRef, useState } from 'react';
import type { ChainedCommands, Editor } from '@tiptap/react';
import { Table } from 'lucide-react';
import { dictionaryFor } from '../../i18n/dictionary';
import { useLanguage } from '../../i18n/language';
import { MenuItem } from '../../ui/MenuItem';
import { useDismiss } from '../../ui/useDismiss';
import { insertTable } from './editorTable';
import { ToolButton } from './ToolButton';

export function TableMenu({ editor, inTable }: { editor: Editor | null; inTable: boolean }) {
  const labels = dictionaryFor(useLanguage()).editorToolbar;
  const [open, setOpen] = useState(false);
  const button = useRef<HTMLSpanElement>(null);
  const menu = useRef<HTMLDivElement>(null);
  const close = useCallback(() => setOpen(false), []);
  useDismiss(open, close, button, menu);

  const actions: { testId: string; label: string; run: (chain: ChainedCommands) => ChainedCommands }[] = [
    { testId: 'btn-table-add-row', label: labels.tableAddRow, run: (chain) => chain.addRowAfter() },
    { testId: 'btn-table-add-column', label: labels.tableAddColumn, run: (chain) => chain.addColumnAfter() },
    { testId: 'btn-table-delete-row', label: labels.tableDeleteRow, run: (chain) => chain.deleteRow() },
    { testId: 'btn-table-delete-column', label: labels.tableDeleteColumn, run: (chain) => chain.deleteColumn() },
    { testId: 'btn-table-delete', label: labels.tableDelete, run: (chain) => chain.deleteTable() },
  ];

  return (
    <span ref={button} className="relative">
      <ToolButton
        testId="btn-scribe-table"
        title={inTable ? labels.tableMenu : labels.table}
        active={inTable}
        onClick={() => {
          if (!editor) return;
          if (inTable) setOpen((shown) => !shown);
          else insertTable(editor);
        }}
      >
        <Table size={15} />
      </ToolButton>
      {open && inTable && (
        <div
          ref={menu}
          role="menu"
          data-testid="table-menu"
          className="absolute left-0 top-9 z-30 w-52 rounded-xl border border-slate-200 bg-white p-1.5 shadow-xl"
        >
          {actions.map((action) => (
            <MenuItem
              key={action.testId}
              testId={action.testId}
              onMouseDown={(event) => event.preventDefault()}
              onClick={() => {
                if (editor) action.run(editor.chain().focus()).run();
                setOpen(false);
              }}
            >
              {action.label}
            </MenuItem>
          ))}
        </div>
      )}
    </span>
  );
}
