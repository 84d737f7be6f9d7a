import { isPlainObject } from '../model/validateProjectData';
import type { SectionName } from '../host/vaultTypes';
import { MessageError } from '../i18n/messages';

type Fields = Record<string, unknown>;

const isString = (value: unknown): value is string => typeof value === 'string';
const allStrings = (section: Fields, keys: string[]) => keys.every((key) => isString(section[key]));

// The sections whose fields the page reads here; any other section of the shared list
// (a new publishing target's, the relay's) only has to be an object.
const shapes: Partial<Record<SectionName, (section: Fields) => boolean>> = {
  gemini: (section) => isString(section.geminiApiKey) && Array.isArray(section.geminiApiKeys) && section.geminiApiKeys.every(isString),
  wordpress: (section) => allStrings(section, ['siteUrl', 'username', 'applicationPassword']),
  haravan: (section) => allStrings(section, ['shopDomain', 'accessToken']),
  webhook: (section) =>
    isString(section.webhookUrl) &&
    (section.secretToken === undefined || isString(section.secretToken)) &&
    (section.customHeaders === undefined ||
      (isPlainObject(section.customHeaders) && Object.values(section.customHeaders).every(isString))),
};

// Fields outside the table are allowed and kept unchanged.
export function validateSection(name: SectionName, value: unknown): void {
  if (!isPlainObject(value) || !(shapes[name]?.(value) ?? true)) throw new MessageError('page.invalidSection');
}
