import { Globe2, Info } from 'lucide-react';
import type { Dictionary } from '../../i18n/dictionary';
import type { Language } from '../../model/types';
import { Card, CardTitle } from './Card';

const notAvailable = {
  vi: 'Kết nối WordPress chưa có trong phiên bản này. Tính năng sẽ được bổ sung cùng chức năng xuất bản bài viết.',
  en: 'The WordPress connection is not available in this version yet. It will arrive together with article publishing.',
} as const;

// Publishing is not in this version; the tab says so instead of offering a form that stores nothing usable.
export function WordPressTab({ text, language }: { text: Dictionary; language: Language }) {
  return (
    <Card>
      <CardTitle icon={Globe2} title={text.settings.wpTitle} />
      <p className="mt-3 text-sm text-slate-500">{text.settings.wpDesc}</p>
      <p data-testid="wordpress-unavailable" className="mt-4 flex gap-2 rounded-xl border border-slate-200 bg-slate-50 px-4 py-3 text-sm text-slate-600">
        <Info size={16} className="mt-0.5 shrink-0 text-indigo-500" />
        <span>{notAvailable[language]}</span>
      </p>
    </Card>
  );
}
