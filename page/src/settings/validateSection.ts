import { isPlainObject } from '../model/validateProjectData';
import type { SectionName } from '../host/vaultTypes';
import { MessageError } from '../i18n/messages';

type Fields = Record<string, unknown>;

const isString = (value: unknown): value is string => typeof value === 'string';
const allStrings = (section: Fields, keys: string[]) => keys.every((key) => isString(section[key]));

const shapes: Record<SectionName, (section: Fields) => boolean> = {
  gemini: (section) => isString(section.geminiApiKey) && Array.isArray(section.geminiApiKeys) && section.geminiApiKeys.every(isString),
  wordpress: (section) => allStrings(section, ['siteUrl', 'username', 'applicationPassword']),
  haravan: (section) => allStrings(section, ['shopDomain', 'accessToken']),
  webhook: (section) =>
    isString(section.webhookUrl) &&
    (section.secretToken === undefined || isString(section.secretToken)) &&
    (section.customHeaders === undefined ||
      (isPlainObject(section.customHeaders) && Object.values(section.customHeaders).every(isString))),
  relay: () => true,
};

// Fields outside the table are allowed and kept unchanged.
export function validateSection(name: SectionName, value: unknown): void {
  if (!isPlainObject(value) || !shapes[name](value)) throw new MessageError('page.invalidSection');
}
