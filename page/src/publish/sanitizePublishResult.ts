import { redactSecrets } from '../settings/redactSecrets';
import type { PublishResult } from './types';

// A copy holding only the record's own fields, its message redacted and its
// address dropped when that address holds a secret.
export function sanitizePublishResult(result: PublishResult, secrets: readonly (string | undefined)[]): PublishResult {
  const present = secrets.filter((secret): secret is string => Boolean(secret));
  const copy: PublishResult = { success: result.success, message: redactSecrets(result.message, present) };
  if (result.platform !== undefined) copy.platform = result.platform;
  if (result.postId !== undefined) copy.postId = result.postId;
  if (result.postUrl !== undefined && redactSecrets(result.postUrl, present) === result.postUrl) copy.postUrl = result.postUrl;
  return copy;
}
