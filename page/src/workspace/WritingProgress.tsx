import { LoaderCircle } from 'lucide-react';
import { useText } from '../i18n/language';
import { formatText } from '../i18n/formatText';
import type { WriteProgress } from './outline/aiWorkflows';

// A long article takes minutes: say which part is being written, of how many.
export function WritingProgress({ progress }: { progress: WriteProgress }) {
  const text = useText();
  const done = progress.step / (progress.total + 1);
  const label =
    progress.step === 0
      ? text.topBar.writingIntro
      : formatText(text.topBar.writingSection, { step: progress.step, total: progress.total, heading: progress.heading });
  return (
    <div
      data-testid="ai-write-progress"
      role="status"
      className="flex items-center gap-3 border-b border-indigo-100 bg-indigo-50 px-5 py-2 text-xs font-semibold text-indigo-800"
    >
      <LoaderCircle size={14} className="animate-spin" />
      <span className="min-w-0 flex-1 truncate">{label}</span>
      <span className="h-1.5 w-40 overflow-hidden rounded-full bg-indigo-100">
        <span
          className="block h-full rounded-full bg-indigo-500 transition-all duration-500"
          style={{ width: `${Math.round(done * 100)}%` }}
        />
      </span>
    </div>
  );
}
