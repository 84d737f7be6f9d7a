import type { ReactNode } from 'react';
import type { LucideIcon } from 'lucide-react';

export function Card({ children, className = '', testId }: { children: ReactNode; className?: string; testId?: string }) {
  return (
    <div data-testid={testId} className={`rounded-2xl border border-slate-200 bg-white p-5 shadow-sm ${className}`}>
      {children}
    </div>
  );
}

export function CardTitle({ icon: Icon, title, children }: { icon: LucideIcon; title: string; children?: ReactNode }) {
  return (
    <div className="flex flex-wrap items-start justify-between gap-x-4 gap-y-2">
      <h2 className="flex min-w-0 items-center gap-2.5 text-base font-bold text-slate-900">
        <span className="flex h-8 w-8 shrink-0 items-center justify-center rounded-lg bg-indigo-50 text-indigo-600">
          <Icon size={17} />
        </span>
        <span className="min-w-0">{title}</span>
      </h2>
      {children}
    </div>
  );
}

// A short result line: green for success, red for failure.
export function ResultLine({ success, message, testId }: { success: boolean; message: string; testId?: string }) {
  return (
    <p
      data-testid={testId}
      role="status"
      className={`break-words text-xs font-medium ${success ? 'text-emerald-600' : 'text-rose-600'}`}
    >
      {message}
    </p>
  );
}
