import { sanitizePublishResult as sanitizeInEngine } from '../engine';
import type { PublishResult } from './types';

// A copy holding only the record's own fields, its message redacted and its
// address dropped when that address holds a secret. The rule is the engine's,
// which also skips blank secrets (a field of spaces would hide every space).
export function sanitizePublishResult(result: PublishResult, secrets: readonly (string | undefined)[]): PublishResult {
  const present = secrets.filter((secret): secret is string => Boolean(secret));
  const own: PublishResult = { success: result.success, message: result.message };
  if (result.platform !== undefined) own.platform = result.platform;
  if (result.postId !== undefined) own.postId = result.postId;
  if (result.postUrl !== undefined) own.postUrl = result.postUrl;
  return sanitizeInEngine(own, present) as PublishResult;
}
