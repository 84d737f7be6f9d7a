// A target's fields as its descriptor gives them, for the publish dialog and the
// settings page's card (each with its own look and, for the card, its own labels).
import { useText } from '../i18n/language';
import { fieldValue, type ConnectionFields as Fields, type TargetField } from './target';

export interface ConnectionFieldsProps {
  fields: readonly TargetField[];
  connection: Fields;
  onEdit: (change: Fields) => void;
  look: 'dialog' | 'settings';
}

const dialogInput =
  'w-full rounded-xl border border-slate-200 px-3 py-2 font-mono text-sm text-slate-800 placeholder:font-sans placeholder:text-slate-400 focus:border-indigo-400 focus:outline-none focus:ring-2 focus:ring-indigo-100';
const settingsInput =
  'w-full rounded-xl border border-slate-200 px-3 py-2 text-sm text-slate-800 placeholder:text-slate-400 focus:border-indigo-400 focus:outline-none focus:ring-2 focus:ring-indigo-100';

export function ConnectionFields({ fields, connection, onEdit, look }: ConnectionFieldsProps) {
  const text = useText();
  const settings = look === 'settings';
  return (
    <div className="space-y-3">
      {fields.map((field) => {
        const hint = settings ? field.settings?.hint?.(text) : undefined;
        const dialogHint = settings ? undefined : field.hint?.(text);
        return (
          <label key={field.key} className="block">
            <span className="mb-1 block text-xs font-bold text-slate-600">
              {settings && field.settings ? field.settings.label(text) : field.label(text)}
            </span>
            <input
              data-testid={settings && field.settings ? field.settings.testId : field.testId}
              type={field.kind === 'secret' ? 'password' : field.kind === 'address' && !settings ? 'url' : 'text'}
              {...(field.kind === 'secret' ? { autoComplete: 'off' } : {})}
              className={settings ? `${settingsInput}${field.kind === 'text' ? '' : ' font-mono'}` : dialogInput}
              placeholder={field.placeholder(text)}
              value={fieldValue(connection, field.key)}
              onChange={(event) => onEdit({ [field.key]: event.target.value })}
            />
            {hint && <span className="mt-1 block text-xs text-slate-500">{hint}</span>}
            {dialogHint && (
              <p className="mt-1 text-xs text-slate-500">
                {dialogHint.lead}
                {dialogHint.emphasis && <em>{dialogHint.emphasis}</em>}.
              </p>
            )}
          </label>
        );
      })}
    </div>
  );
}
