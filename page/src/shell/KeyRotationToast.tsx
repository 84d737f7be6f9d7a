import { useEffect, useState } from 'react';
import { KeyRound, X } from 'lucide-react';
import { keyRotatedEvent, type KeyRotatedDetail } from '../ai/geminiClient';
import { useText } from '../i18n/language';
import { formatText } from '../i18n/formatText';

const noticeMs = 5000;

// Tells the user that a key ran out and the next one took over. The shell
// stores the new key through `onRotated`; each event starts its own timer.
export function KeyRotationToast({ onRotated }: { onRotated: (nextIndex: number, nextKey: string) => void }) {
  const text = useText();
  const [rotation, setRotation] = useState<{ previous: number; next: number } | null>(null);

  useEffect(() => {
    const timers = new Set<ReturnType<typeof setTimeout>>();
    const onEvent = (event: Event) => {
      const { previousIndex, nextIndex, nextKey } = (event as CustomEvent<KeyRotatedDetail>).detail;
      onRotated(nextIndex, nextKey);
      setRotation({ previous: previousIndex + 1, next: nextIndex + 1 });
      const timer = setTimeout(() => {
        timers.delete(timer);
        setRotation(null);
      }, noticeMs);
      timers.add(timer);
    };
    window.addEventListener(keyRotatedEvent, onEvent);
    return () => {
      window.removeEventListener(keyRotatedEvent, onEvent);
      for (const timer of timers) clearTimeout(timer);
    };
  }, [onRotated]);

  if (!rotation) return null;
  return (
    <div
      data-testid="toast-key-rotated"
      role="status"
      className="fixed bottom-6 right-6 z-50 flex w-96 items-start gap-3 rounded-2xl border border-emerald-200 bg-white p-4 shadow-2xl"
    >
      <div className="rounded-xl bg-emerald-100 p-2 text-emerald-700">
        <KeyRound size={18} />
      </div>
      <div className="flex-1 text-sm">
        <p className="font-bold text-slate-900">{text.shell.keyRotatedTitle}</p>
        <p className="mt-0.5 text-slate-600">{formatText(text.shell.keyRotated, rotation)}</p>
      </div>
      <button
        type="button"
        aria-label={text.common.close}
        onClick={() => setRotation(null)}
        className="rounded-lg p-1 text-slate-400 hover:bg-slate-100"
      >
        <X size={16} />
      </button>
    </div>
  );
}
