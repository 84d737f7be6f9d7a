import { CheckCircle2, Languages, SpellCheck } from 'lucide-react';
import { isRunningInHost } from '../../host/bridge';
import { useLanguage, useText } from '../../i18n/language';
import { formatMessage, type MessageCode } from '../../i18n/messages';
import type { Language } from '../../model/types';
import { Card, CardTitle } from './Card';
import { UnitedStatesFlag, VietnamFlag } from './Flags';

export interface LanguageTabProps {
  chosen: Language;
  onChoose(language: Language): void;
  spellCheck: boolean;
  onSpellCheck(enabled: boolean): void;
}

export function LanguageTab({ chosen, onChoose, spellCheck, onSpellCheck }: LanguageTabProps) {
  const text = useText();
  const options = [
    { language: 'vi' as const, flag: <VietnamFlag />, label: text.settings.vietnameseLabel, description: text.settings.vietnameseDesc },
    { language: 'en' as const, flag: <UnitedStatesFlag />, label: text.settings.englishLabel, description: text.settings.englishDesc },
  ];
  return (
    <div className="space-y-5">
      <Card>
        <CardTitle icon={Languages} title={text.settings.languageTitle} />
        <p className="mt-3 text-sm text-slate-500">{text.settings.languageDesc}</p>
        <div className="mt-5 grid grid-cols-1 gap-3 @2xl:grid-cols-2">
          {options.map(({ language, flag, label, description }) => {
            const isChosen = language === chosen;
            return (
              <button
                key={language}
                type="button"
                data-testid={`lang-option-${language}`}
                aria-pressed={isChosen}
                onClick={() => onChoose(language)}
                className={`relative flex items-start gap-3 rounded-xl border p-4 text-left transition-colors motion-reduce:transition-none ${
                  isChosen
                    ? 'border-indigo-400 bg-indigo-50 ring-1 ring-indigo-200'
                    : 'border-slate-200 bg-white hover:border-indigo-200'
                }`}
              >
                {flag}
                <span className="min-w-0 pr-6">
                  <span className="block text-sm font-bold text-slate-900">{label}</span>
                  <span className="mt-1 block text-xs leading-relaxed text-slate-500">{description}</span>
                </span>
                {isChosen && <CheckCircle2 size={18} className="absolute right-3 top-3 text-indigo-600" />}
              </button>
            );
          })}
        </div>
      </Card>
      <SpellCheckCard enabled={spellCheck} onSwitch={onSpellCheck} />
    </div>
  );
}

// Only the desktop program's web view takes the setting; in a browser the switch
// would promise what the page cannot do.
function SpellCheckCard({ enabled, onSwitch }: { enabled: boolean; onSwitch(enabled: boolean): void }) {
  const language = useLanguage();
  const say = (code: MessageCode) => formatMessage({ code }, language);
  const inHost = isRunningInHost();
  const title = say('settings.spellCheckTitle');
  return (
    <Card>
      <CardTitle icon={SpellCheck} title={title}>
        <button
          type="button"
          role="switch"
          data-testid="switch-spell-check"
          aria-checked={enabled}
          aria-label={title}
          disabled={!inHost}
          onClick={() => onSwitch(!enabled)}
          className={`inline-flex shrink-0 items-center gap-2 rounded-full border px-3 py-1.5 text-xs font-bold transition-colors motion-reduce:transition-none disabled:cursor-not-allowed disabled:opacity-50 ${
            enabled ? 'border-indigo-400 bg-indigo-50 text-indigo-700' : 'border-slate-200 bg-white text-slate-500'
          }`}
        >
          <span aria-hidden="true" className={`h-2.5 w-2.5 rounded-full ${enabled ? 'bg-indigo-600' : 'bg-slate-300'}`} />
          {say(enabled ? 'settings.spellCheckOn' : 'settings.spellCheckOff')}
        </button>
      </CardTitle>
      <p className="mt-3 text-sm text-slate-500">{say('settings.spellCheckDesc')}</p>
      {!inHost && (
        <p data-testid="spell-check-preview-note" className="mt-2 text-xs text-amber-700">
          {say('settings.spellCheckPreviewNote')}
        </p>
      )}
    </Card>
  );
}
