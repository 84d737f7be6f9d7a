import type { ReactNode } from 'react';

interface ToolButtonProps {
  testId?: string;
  title: string;
  active?: boolean;
  disabled?: boolean;
  onClick: () => void;
  children: ReactNode;
}

// A toolbar button that leaves the editor's selection where it is.
export function ToolButton({ testId, title, active = false, disabled = false, onClick, children }: ToolButtonProps) {
  return (
    <button
      type="button"
      data-testid={testId}
      title={title}
      aria-label={title}
      aria-pressed={active}
      disabled={disabled}
      onMouseDown={(event) => event.preventDefault()}
      onClick={onClick}
      className={`rounded-lg p-1.5 ${active ? 'bg-indigo-100 text-indigo-700' : 'text-slate-600 hover:bg-slate-100'} disabled:cursor-default disabled:opacity-35 disabled:hover:bg-transparent`}
    >
      {children}
    </button>
  );
}
