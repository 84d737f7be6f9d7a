import { Construction } from 'lucide-react';
import { useText } from '../i18n/language';
import { DialogCloseButton } from '../ui/DialogCloseButton';
import { DialogFrame } from '../ui/DialogFrame';

// An honest stand-in for a screen that a later version brings.
export function UnavailableDialog({ title, onClose }: { title: string; onClose: () => void }) {
  const text = useText();
  return (
    <DialogFrame label={title} onBackdropClick={onClose} className="w-[440px]">
      <header className="flex items-center justify-between">
        <h2 className="flex items-center gap-2 text-lg font-bold text-slate-900">
          <Construction size={20} className="text-amber-500" /> {title}
        </h2>
        <DialogCloseButton label={text.common.close} onClose={onClose} />
      </header>
      <p className="text-sm text-slate-600">{text.shell.unavailable}</p>
    </DialogFrame>
  );
}
