import { useState } from 'react';
import { CheckCircle2, Cpu, LoaderCircle, ScanSearch } from 'lucide-react';
import { listGeminiModels } from '../../ai/geminiClient';
import { customModelId, geminiModelCatalogue, type BadgeColour, type ModelEntry } from '../../ai/modelCatalogue';
import { noticeOf, noticeText, type Notice } from '../../i18n/messages';
import { Card, CardTitle, ResultLine } from './Card';
import { useLanguage, useText } from '../../i18n/language';

const badgeClasses: Record<BadgeColour, string> = {
  purple: 'bg-purple-100 text-purple-700',
  emerald: 'bg-emerald-100 text-emerald-700',
  indigo: 'bg-indigo-100 text-indigo-700',
  blue: 'bg-blue-100 text-blue-700',
  slate: 'bg-slate-100 text-slate-600',
  amber: 'bg-amber-100 text-amber-700',
  rose: 'bg-rose-100 text-rose-700',
};

interface ModelCardsProps {
  keys: string[];
  activeIndex: number;
  selected: string;
  customModelId: string;
  onChoose(model: string): void;
  onCustomModelId(id: string): void;
  onScanMoved(model: string): void;
}

const customEntry = geminiModelCatalogue.find((entry) => entry.id === customModelId)!;

export function ModelCards({
  keys,
  activeIndex,
  selected,
  customModelId: customId,
  onChoose,
  onCustomModelId,
  onScanMoved,
}: ModelCardsProps) {
  const text = useText();
  const language = useLanguage();
  const [cards, setCards] = useState<readonly ModelEntry[]>(geminiModelCatalogue);
  const [scanning, setScanning] = useState(false);
  const [message, setMessage] = useState<{ success: boolean; text: Notice } | null>(null);

  const scan = async () => {
    const key = keys[activeIndex] ?? keys[0];
    if (!key) {
      setMessage({ success: false, text: { code: 'page.noModelsKey' } });
      return;
    }
    setScanning(true);
    setMessage(null);
    try {
      const found = await listGeminiModels(key);
      if (found.length === 0) {
        setMessage({ success: false, text: { code: 'page.modelsNoneFound' } });
        return;
      }
      setCards([...found, customEntry]);
      // The custom card stays on the grid, so choosing it survives a scan too.
      if (selected !== customModelId && !found.some((entry) => entry.id === selected)) onScanMoved(found[0]!.id);
      setMessage({ success: true, text: { code: 'page.modelsFound', params: { count: found.length } } });
    } catch (error) {
      setMessage({ success: false, text: noticeOf(error) });
    } finally {
      setScanning(false);
    }
  };

  return (
    <Card testId="model-select-card">
      <CardTitle icon={Cpu} title={text.settings.modelSelectTitle}>
        <button
          type="button"
          data-testid="btn-scan-models"
          disabled={scanning || keys.length === 0}
          onClick={() => void scan()}
          className="flex items-center gap-1.5 rounded-xl border border-indigo-200 bg-indigo-50 px-3 py-1.5 text-xs font-semibold text-indigo-700 hover:bg-indigo-100 disabled:cursor-not-allowed disabled:opacity-50"
        >
          {scanning ? <LoaderCircle size={14} className="animate-spin" /> : <ScanSearch size={14} />}
          {scanning ? text.settings.scanningModels : text.settings.scanModelsButton}
        </button>
      </CardTitle>
      <p className="mt-2 text-xs text-slate-500">{text.settingsPage.modelHint}</p>
      {message && (
        <div className="mt-3">
          <ResultLine success={message.success} message={noticeText(message.text, language)} testId="scan-models-message" />
        </div>
      )}
      <div className="mt-4 grid grid-cols-1 gap-3 @2xl:grid-cols-2">
        {cards.map((entry) => {
          const isSelected = entry.id === selected;
          return (
            <button
              key={entry.id}
              type="button"
              data-testid={`model-card-${entry.id}`}
              aria-pressed={isSelected}
              onClick={() => onChoose(entry.id)}
              className={`relative flex flex-col gap-1.5 rounded-xl border p-3.5 text-left transition-colors motion-reduce:transition-none ${
                isSelected
                  ? 'border-indigo-400 bg-indigo-50 ring-1 ring-indigo-200'
                  : 'border-slate-200 bg-white hover:border-indigo-200'
              }`}
            >
              <span className="flex items-start gap-2 pr-6">
                <span className="min-w-0 break-words text-sm font-bold text-slate-900">{noticeText(entry.name, language)}</span>
              </span>
              <span className={`self-start rounded-full px-2 py-0.5 text-[11px] font-bold ${badgeClasses[entry.badgeColour]}`}>
                {noticeText(entry.badge, language)}
              </span>
              <span className="text-xs leading-relaxed text-slate-500">{noticeText(entry.description, language)}</span>
              {isSelected && <CheckCircle2 size={18} className="absolute right-3 top-3 text-indigo-600" />}
            </button>
          );
        })}
      </div>
      {selected === customModelId && (
        <label className="mt-4 flex flex-col gap-1.5">
          <span className="text-xs font-semibold text-slate-600">{text.settingsPage.modelId}</span>
          <input
            data-testid="input-custom-model-id"
            value={customId}
            onChange={(event) => onCustomModelId(event.target.value)}
            placeholder="gemini-exp-1206"
            autoComplete="off"
            spellCheck={false}
            className="rounded-xl border border-slate-200 bg-white px-3 py-2 font-mono text-sm text-slate-800 outline-none focus:border-indigo-400 focus:ring-2 focus:ring-indigo-100"
          />
        </label>
      )}
    </Card>
  );
}
