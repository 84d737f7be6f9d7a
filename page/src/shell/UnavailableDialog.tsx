import { Construction, X } from 'lucide-react';
import { useText } from '../i18n/language';

// An honest stand-in for a screen that a later version brings.
export function UnavailableDialog({ title, onClose }: { title: string; onClose: () => void }) {
  const text = useText();
  return (
    <div className="fixed inset-0 z-50 flex items-center justify-center bg-slate-900/40 p-6" role="presentation" onClick={onClose}>
      <section
        role="dialog"
        aria-modal="true"
        aria-label={title}
        onClick={(event) => event.stopPropagation()}
        className="flex w-[440px] flex-col gap-4 rounded-2xl bg-white p-6 shadow-2xl"
      >
        <header className="flex items-center justify-between">
          <h2 className="flex items-center gap-2 text-lg font-bold text-slate-900">
            <Construction size={20} className="text-amber-500" /> {title}
          </h2>
          <button
            type="button"
            aria-label={text.common.close}
            onClick={onClose}
            className="rounded-lg p-1.5 text-slate-500 hover:bg-slate-100"
          >
            <X size={18} />
          </button>
        </header>
        <p className="text-sm text-slate-600">{text.shell.unavailable}</p>
      </section>
    </div>
  );
}
