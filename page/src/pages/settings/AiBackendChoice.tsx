import { useState } from 'react';
import { Bot, KeyRound } from 'lucide-react';
import { chooseAiProvider } from '../../ai/relayClient';
import { noticeOf, noticeText, type Notice } from '../../i18n/messages';
import { useLanguage, useText } from '../../i18n/language';

// Which backend every model call goes to; the clients read it at each call.
export function AiBackendChoice({ relayIsBackend }: { relayIsBackend: boolean }) {
  const language = useLanguage();
  const text = useText().aiSource;
  const [failure, setFailure] = useState<Notice>('');
  const choose = (provider: 'talvera' | 'standalone') => {
    setFailure('');
    chooseAiProvider(provider).catch((error: unknown) => setFailure(noticeOf(error)));
  };
  const options = [
    { provider: 'standalone' as const, active: !relayIsBackend, label: text.standalone, icon: KeyRound },
    { provider: 'talvera' as const, active: relayIsBackend, label: text.talvera, icon: Bot },
  ];
  return (
    <div className="flex flex-wrap items-center gap-3">
      <span className="text-xs font-bold uppercase tracking-wide text-slate-400">{text.title}</span>
      <div role="radiogroup" aria-label={text.title} className="inline-flex rounded-xl border border-slate-200 bg-white p-1 shadow-sm">
        {options.map(({ provider, active, label, icon: Icon }) => (
          <button
            key={provider}
            type="button"
            role="radio"
            aria-checked={active}
            data-testid={`ai-provider-${provider}`}
            onClick={() => !active && choose(provider)}
            className={`flex items-center gap-2 rounded-lg px-3 py-1.5 text-xs font-semibold transition-colors motion-reduce:transition-none ${
              active ? 'bg-indigo-600 text-white shadow-sm' : 'text-slate-600 hover:bg-slate-100'
            }`}
          >
            <Icon size={14} /> {label}
          </button>
        ))}
      </div>
      {failure && <p className="w-full text-xs font-medium text-rose-600">{noticeText(failure, language)}</p>}
    </div>
  );
}
