import { ShieldCheck } from 'lucide-react';
import { useText } from '../../i18n/language';
import { AiBackendChoice } from './AiBackendChoice';
import type { PageChoices } from './committedSettings';
import { KeyPoolCard } from './KeyPoolCard';
import { ModelCards } from './ModelCards';

interface GeminiTabProps {
  choices: PageChoices;
  onCommit(change: Partial<PageChoices>): void;
  // A change of the page's selection only, not saved.
  onSelect(change: Partial<PageChoices>): void;
}

export function GeminiTab({ choices, onCommit, onSelect }: GeminiTabProps) {
  const text = useText();
  return (
    <div className="flex flex-col gap-4">
      <AiBackendChoice relayIsBackend={false} />
      <div
        data-testid="failover-notice"
        className="flex gap-3 rounded-2xl border border-emerald-200 bg-emerald-50 p-4 text-emerald-900"
      >
        <ShieldCheck size={20} className="mt-0.5 shrink-0 text-emerald-600" />
        <div className="min-w-0">
          <p className="text-sm font-bold">{text.settingsPage.failoverTitle}</p>
          <p className="mt-1 text-xs leading-relaxed text-emerald-800">{text.settings.failoverNote}</p>
        </div>
      </div>
      <KeyPoolCard
        keys={choices.keys}
        activeIndex={choices.activeIndex}
        model={choices.model}
        customModelId={choices.customModelId}
        onCommit={(keys, activeIndex) => onCommit({ keys, activeIndex })}
      />
      <ModelCards
        keys={choices.keys}
        activeIndex={choices.activeIndex}
        selected={choices.model}
        customModelId={choices.customModelId}
        onChoose={(model) => onCommit({ model })}
        onCustomModelId={(customModelId) => onCommit({ customModelId })}
        onScanMoved={(model) => onSelect({ model })}
      />
    </div>
  );
}
