import type { InputHTMLAttributes, ReactNode } from 'react';

const textFieldClass =
  'w-full rounded-xl border border-slate-200 bg-white px-3 py-2 text-sm text-slate-800 outline-none focus:border-indigo-400 focus:ring-2 focus:ring-indigo-100';

export interface TextFieldProps extends InputHTMLAttributes<HTMLInputElement> {
  label: ReactNode;
  testId?: string;
  // Classes of the label around the words and the input (its grid placement, say).
  labelClassName?: string;
}

// A labelled one-line input: the words above, the field below.
export function TextField({ label, testId, labelClassName = '', className = '', ...rest }: TextFieldProps) {
  return (
    <label className={`flex flex-col gap-1.5 ${labelClassName}`}>
      <span className="text-xs font-semibold text-slate-600">{label}</span>
      <input data-testid={testId} className={`${textFieldClass} ${className}`} {...rest} />
    </label>
  );
}
