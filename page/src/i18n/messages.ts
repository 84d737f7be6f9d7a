// What logic tells the user is a code with named parameters (`Message`); its
// sentences in both interface languages live in the catalogue under assets/messages/,
// shared with the engine and the host. Only a screen turns a message into text, in
// the interface language, with formatMessage.
import type { Language } from '../model/types';

type Catalogue = typeof __QUILLORA_MESSAGES__;
export type MessageCode = keyof Catalogue & string;

// A parameter is a value from outside (a number, a server's text) or a message of
// the program's own, shown in the same language.
export type MessageParams = Record<string, string | number | Message>;

export interface Message {
  code: MessageCode;
  params?: MessageParams;
}

const catalogue: Record<string, { vi: string; en: string }> = __QUILLORA_MESSAGES__;

export function isMessageCode(code: unknown): code is MessageCode {
  return typeof code === 'string' && Object.hasOwn(catalogue, code);
}

// Fills the "{name}" parts of a text, the catalogue's sentences and the dictionary's
// labels alike; a part without a value stays as written.
export function formatText(template: string, values: Readonly<Record<string, string | number>>): string {
  return template.replace(/\{(\w+)\}/g, (whole, name: string) => (Object.hasOwn(values, name) ? String(values[name]) : whole));
}

// An unknown code shows as itself, so a missing sentence is seen rather than lost; a
// placeholder without its parameter stays as written.
export function formatMessage(message: Message, language: Language | string | undefined): string {
  const entry = Object.hasOwn(catalogue, message.code) ? catalogue[message.code] : undefined;
  if (!entry) return message.code;
  const values: Record<string, string | number> = {};
  for (const [name, value] of Object.entries(message.params ?? {})) {
    if (value !== undefined) values[name] = typeof value === 'object' ? formatMessage(value, language) : value;
  }
  return formatText(language === 'en' ? entry.en : entry.vi, values);
}

// A failure the user is shown. Its `message` is the Vietnamese sentence (what logs and
// older callers read); screens show `formatMessage(error, language)` instead.
export class MessageError extends Error implements Message {
  readonly code: MessageCode;
  readonly params: MessageParams;

  constructor(code: MessageCode, params: MessageParams = {}) {
    super(formatMessage({ code, params }, 'vi'));
    this.name = 'MessageError';
    this.code = code;
    this.params = params;
  }
}

// What logic tells the user: a message of the program's own, or a text from outside
// (a server's answer, the user's words) shown as it is.
export type Notice = Message | string;

export function noticeText(notice: Notice, language: Language | string | undefined): string {
  return typeof notice === 'string' ? notice : formatMessage(notice, language);
}

// What a caught failure tells: its message when it carries a code of the catalogue (a
// MessageError, the engine's own errors), else its text, else the fallback.
export function noticeOf(error: unknown, fallback: Notice = String(error)): Notice {
  if (!(error instanceof Error)) return fallback;
  const { code, params } = error as Error & { code?: unknown; params?: MessageParams };
  if (isMessageCode(code)) return { code, params: params ?? {} };
  return error.message || fallback;
}

// A message as the engine and the host send it in JSON ({"code", "params"}), checked:
// undefined when the value is not one.
export function readMessage(value: unknown): Message | undefined {
  if (typeof value !== 'object' || value === null) return undefined;
  const { code, params } = value as { code?: unknown; params?: unknown };
  if (!isMessageCode(code)) return undefined;
  if (params === undefined) return { code };
  if (typeof params !== 'object' || params === null || Array.isArray(params)) return undefined;
  const read: MessageParams = {};
  for (const [name, param] of Object.entries(params)) {
    if (typeof param === 'string' || typeof param === 'number') read[name] = param;
    else return undefined;
  }
  return { code, params: read };
}
