// A publishing target as one descriptor: its settings section, the fields the dialog and
// the settings tab draw, the checks before a test or a publish, which fields are secret,
// and the engine's operations it runs. A new target is one file like wordpress.ts and one
// entry in targets.ts; the engine's side is one descriptor in core/src/publish/.
import type { PublishOperation, UploadedImage } from '../engine';
import type { Dictionary } from '../i18n/dictionary';
import type { MessageCode } from '../i18n/messages';
import type { PublishPlatform, PublishRequest } from './types';

// A connection as the dialog edits it: the section's fields, strings as typed.
export type ConnectionFields = Record<string, unknown>;

export interface TargetField {
  key: string;
  // An address or plain text is shown as typed; a secret is hidden and never autofilled.
  kind: 'address' | 'text' | 'secret';
  label: (text: Dictionary) => string;
  testId: string;
  placeholder: (text: Dictionary) => string;
  // A line under the field: its words, then a part in italics and a full stop.
  hint?: (text: Dictionary) => { lead: string; emphasis?: string };
  // The settings page's card for the target, where it has one, shows the field under
  // its own label and id.
  settings?: { label: (text: Dictionary) => string; testId: string; hint?: (text: Dictionary) => string };
}

export interface PublishTarget {
  platform: PublishPlatform;
  tabLabel: (text: Dictionary) => string;
  // The connection when the store holds none (and the defaults of fields it lacks).
  blank: ConnectionFields;
  fields: readonly TargetField[];
  // Fields a test or a publish needs; one counts as missing only when it is "".
  required: readonly string[];
  missingForTest: MessageCode;
  missingForPublish: MessageCode;
  // The field the HTTPS rule reads.
  address: string;
  // `update` writes over the article a publish made, for a target that links it.
  operations: { publish: PublishOperation; test: PublishOperation; update?: PublishOperation };
  // Whether a published result's address is where the article now lives (a post, a shop
  // article), so other articles can link to it; a webhook's receiver is not a page.
  givesAddress: boolean;
  // The request's local images this site already holds, for a target that uploads them.
  knownUploads?: (connection: ConnectionFields, request: PublishRequest) => Promise<UploadedImage[]>;
}

export function fieldValue(connection: ConnectionFields, key: string): string {
  const value = connection[key];
  return typeof value === 'string' ? value : '';
}

export function missingField(target: PublishTarget, connection: ConnectionFields): boolean {
  return target.required.some((key) => fieldValue(connection, key) === '');
}
