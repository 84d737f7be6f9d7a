import { Check, X } from 'lucide-react';
import type { SeoScoreResult } from '../engine';
import { useLanguage, useText } from '../i18n/language';
import { formatMessage } from '../i18n/messages';
import { pointsBadge } from './scorePresentation';
import { Button } from '../ui/Button';
import { DialogCloseButton } from '../ui/DialogCloseButton';
import { DialogFrame } from '../ui/DialogFrame';

interface SeoDetailsModalProps {
  score: SeoScoreResult;
  onClose: () => void;
}

export function SeoDetailsModal({ score, onClose }: SeoDetailsModalProps) {
  const language = useLanguage();
  const text = useText().seoDetails;
  return (
    <DialogFrame testId="modal-seo-details" labelledBy="seo-details-title" shade="dark" className="max-h-[86vh] w-[640px]">
      <header className="flex items-center justify-between">
        <h2 id="seo-details-title" className="text-lg font-extrabold text-slate-900">
          {text.title}
        </h2>
        <DialogCloseButton testId="btn-close-seo-details" label={text.close} onClose={onClose} />
      </header>
      <div className="flex items-center justify-between rounded-xl bg-emerald-50 px-5 py-4">
        <div>
          <p className="text-2xl font-extrabold text-emerald-700">{score.totalScore}/100</p>
          <p className="text-xs font-medium text-emerald-800">{text.totalLabel}</p>
        </div>
        <span className="rounded-full bg-emerald-500 px-3 py-1 text-xs font-bold text-white">
          {score.totalScore >= 80 ? text.excellent : text.good}
        </span>
      </div>
      <ul className="flex flex-col gap-2 overflow-y-auto">
        {score.checklist.map((item) => (
          <li
            key={item.id}
            className={`flex gap-3 rounded-xl border px-4 py-3 ${item.passed ? 'border-emerald-200 bg-emerald-50/60' : 'border-rose-200 bg-rose-50/60'}`}
          >
            <span
              className={`mt-0.5 flex h-5 w-5 shrink-0 items-center justify-center rounded-full text-white ${item.passed ? 'bg-emerald-500' : 'bg-rose-500'}`}
            >
              {item.passed ? <Check size={12} /> : <X size={12} />}
            </span>
            <div className="min-w-0 flex-1">
              <p className="flex items-center justify-between gap-2 text-sm font-bold text-slate-800">
                <span>{formatMessage(item.title, language)}</span>
                <span className={`shrink-0 text-xs ${item.passed ? 'text-emerald-700' : 'text-rose-700'}`}>
                  {pointsBadge(item, language)}
                </span>
              </p>
              <p className="mt-0.5 text-xs leading-relaxed text-slate-600">{formatMessage(item.feedback, language)}</p>
            </div>
          </li>
        ))}
      </ul>
      <div className="flex justify-end">
        <Button tone="dark" testId="btn-close-seo-details-bottom" onClick={onClose} className="rounded-xl px-5 py-2 text-sm font-bold">
          {text.close}
        </Button>
      </div>
    </DialogFrame>
  );
}
