import type { ButtonHTMLAttributes } from 'react';

export interface MenuItemProps extends ButtonHTMLAttributes<HTMLButtonElement> {
  testId?: string;
}

// One line of a drop-down menu: an icon and its words, the whole width.
export function MenuItem({ testId, type = 'button', ...rest }: MenuItemProps) {
  return (
    <button
      type={type}
      role="menuitem"
      data-testid={testId}
      className="flex w-full items-center gap-2.5 rounded-lg px-3 py-2 text-left text-sm font-medium text-slate-700 hover:bg-slate-100 disabled:opacity-50"
      {...rest}
    />
  );
}

export function MenuDivider() {
  return <div className="my-1 border-t border-slate-100" />;
}
