import type { ButtonHTMLAttributes, ReactNode } from 'react';

export interface IconButtonProps extends Omit<ButtonHTMLAttributes<HTMLButtonElement>, 'children'> {
  icon: ReactNode;
  testId?: string;
}

// A grey square around an icon, as in the columns' and dialogs' headers. Its name is
// its `title` (a tooltip) or its `aria-label`.
export function IconButton({ icon, testId, type = 'button', ...rest }: IconButtonProps) {
  return (
    <button type={type} data-testid={testId} className="rounded-lg p-1.5 text-slate-500 hover:bg-slate-100" {...rest}>
      {icon}
    </button>
  );
}
