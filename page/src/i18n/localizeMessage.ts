// The one way a screen shows a sentence that logic raised (errors, toasts, AI
// and SEO results): the logic writes it in Vietnamese, the screen passes it
// through here with the interface language.
//
// To register a message, add it under the same key to `messages` of both
// languages in dictionary.ts: the Vietnamese text exactly as the logic writes
// it, the English text beside it. A part that varies is written "{name}" in
// both (a number, a key name, a server's detail); "{detail}" is localized in
// turn, so a known prefix around a known message reads English throughout.
// Anything not registered (user content, a server's own text) comes back as is.
import type { Language } from '../model/types';
import { dictionary } from './dictionary';

type MessageKey = keyof (typeof dictionary)['vi']['messages'];

interface Template {
  pattern: RegExp;
  names: string[];
  english: string;
  literalLength: number;
}

const placeholder = /\{(\w+)\}/g;
const escapeRegExp = (text: string) => text.replace(/[.*+?^${}()|[\]\\]/g, '\\$&');

function compile(): { exact: Map<string, string>; templates: Template[] } {
  const exact = new Map<string, string>();
  const templates: Template[] = [];
  for (const key of Object.keys(dictionary.vi.messages) as MessageKey[]) {
    const vietnamese = dictionary.vi.messages[key];
    const english = dictionary.en.messages[key];
    const names = [...vietnamese.matchAll(placeholder)].map((match) => match[1]!);
    if (names.length === 0) {
      exact.set(vietnamese, english);
      continue;
    }
    const literals = vietnamese.split(placeholder).filter((_, index) => index % 2 === 0);
    const source = literals.map(escapeRegExp).join('([\\s\\S]*?)');
    templates.push({ pattern: new RegExp(`^${source}$`), names, english, literalLength: literals.join('').length });
  }
  // The template with the most fixed text is the most specific one.
  templates.sort((left, right) => right.literalLength - left.literalLength);
  return { exact, templates };
}

let compiled: ReturnType<typeof compile> | undefined;

export function localizeMessage(message: string, language: Language | string | undefined): string {
  if (language !== 'en' || message === '') return message;
  compiled ??= compile();
  const known = compiled.exact.get(message);
  if (known !== undefined) return known;
  for (const template of compiled.templates) {
    const match = template.pattern.exec(message);
    if (!match) continue;
    const values = new Map(template.names.map((name, index) => [name, match[index + 1] ?? '']));
    return template.english.replace(placeholder, (_, name: string) => {
      const value = values.get(name) ?? '';
      return name === 'detail' ? localizeMessage(value, language) : value;
    });
  }
  return message;
}
