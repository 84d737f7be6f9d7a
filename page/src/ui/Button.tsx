import type { ButtonHTMLAttributes } from 'react';

// The page's button colours. Size, weight and layout differ from place to place and
// come in `className`; a button is never a form's submit unless it says so.
const tones = {
  primary: 'bg-indigo-600 text-white hover:bg-indigo-700',
  dark: 'bg-slate-900 text-white hover:bg-slate-800',
  outline: 'border border-slate-200 text-slate-700 hover:bg-slate-50',
  soft: 'bg-indigo-50 text-indigo-700 hover:bg-indigo-100',
} as const;

export type ButtonTone = keyof typeof tones;

export interface ButtonProps extends ButtonHTMLAttributes<HTMLButtonElement> {
  tone: ButtonTone;
  testId?: string;
}

export function Button({ tone, testId, className = '', type = 'button', ...rest }: ButtonProps) {
  return <button type={type} data-testid={testId} className={`${tones[tone]} ${className}`} {...rest} />;
}
