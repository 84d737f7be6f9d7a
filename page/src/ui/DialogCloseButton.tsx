import { X } from 'lucide-react';

// The cross in a dialog's header.
export function DialogCloseButton({ testId, label, onClose }: { testId: string; label: string; onClose: () => void }) {
  return (
    <button
      type="button"
      data-testid={testId}
      aria-label={label}
      onClick={onClose}
      className="rounded-lg p-1.5 text-slate-500 hover:bg-slate-100"
    >
      <X size={18} />
    </button>
  );
}
