import { CheckCircle2, Languages } from 'lucide-react';
import { useText } from '../../i18n/language';
import type { Language } from '../../model/types';
import { Card, CardTitle } from './Card';
import { UnitedStatesFlag, VietnamFlag } from './Flags';

export function LanguageTab({ chosen, onChoose }: { chosen: Language; onChoose(language: Language): void }) {
  const text = useText();
  const options = [
    { language: 'vi' as const, flag: <VietnamFlag />, label: text.settings.vietnameseLabel, description: text.settings.vietnameseDesc },
    { language: 'en' as const, flag: <UnitedStatesFlag />, label: text.settings.englishLabel, description: text.settings.englishDesc },
  ];
  return (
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
                isChosen ? 'border-indigo-400 bg-indigo-50 ring-1 ring-indigo-200' : 'border-slate-200 bg-white hover:border-indigo-200'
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
  );
}
