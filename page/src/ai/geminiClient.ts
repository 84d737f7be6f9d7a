// Direct calls to Google's Gemini API with the user's key pool: when the key in
// use is out of quota, the same call moves on to the next key, once per key,
// with no delay, and the rest of the program is told.
import { redactSecrets } from '../settings/redactSecrets';
import type { GenerateOptions, KeyRotationReason } from './generateOptions';
import { defaultModelId, type ModelEntry } from './modelCatalogue';
import { errorMessage } from '../model/errorMessage';
import { MessageError, noticeOf, type Notice } from '../i18n/messages';
import { isLimitFailure, limitedFetch, readCappedText } from '../net/limitedFetch';

export const geminiBaseUrl = 'https://generativelanguage.googleapis.com';
export const keyRotatedEvent = 'gemini-key-rotated';

// The last resort when a failed call left no text of its own.
const requestFailed = 'Gemini request failed';

export interface KeyRotatedDetail {
  previousIndex: number;
  nextIndex: number;
  nextKey: string;
  reason: KeyRotationReason;
}

export function resolveKeyPool(options: GenerateOptions): { keys: string[]; startIndex: number } {
  const pooled = (options.apiKeys ?? []).map((key) => key.trim()).filter((key) => key !== '');
  const single = options.apiKey?.trim() ?? '';
  const keys = pooled.length > 0 ? pooled : single ? [single] : [];
  const requested = typeof options.activeKeyIndex === 'number' ? options.activeKeyIndex : 0;
  const startIndex = Number.isInteger(requested) && requested >= 0 && requested < keys.length ? requested : 0;
  return { keys, startIndex };
}

const quotaPhrases = ['resource_exhausted', 'quota exceeded', 'rate_limit_exceeded', 'out of quota'];

export function isQuotaError(status: number, text: string): boolean {
  if (status === 429) return true;
  const lower = text.toLowerCase();
  if (quotaPhrases.some((phrase) => lower.includes(phrase))) return true;
  // A project that never enabled the API also speaks of quotas; another key will not help.
  return lower.includes('quota') && !lower.includes('generative language api has not been used');
}

export function notifyKeyRotation(
  options: GenerateOptions,
  previousIndex: number,
  nextIndex: number,
  nextKey: string,
  reason: KeyRotationReason,
): void {
  try {
    options.onKeyRotate?.(nextIndex, nextKey, reason);
  } catch {
    // The caller's bookkeeping must not stop the call.
  }
  try {
    const detail: KeyRotatedDetail = { previousIndex, nextIndex, nextKey, reason };
    globalThis.window?.dispatchEvent(new CustomEvent(keyRotatedEvent, { detail }));
  } catch {
    // No window to tell.
  }
}

interface GeminiAnswer {
  ok: boolean;
  status: number;
  text: string;
}

// One request to the service with the key in its header; the answer's text is read
// only when `readWhenOk` or on an error status.
function geminiRequest(path: string, key: string, init: RequestInit, readWhenOk = true): Promise<GeminiAnswer> {
  const headers = { ...(init.headers as Record<string, string> | undefined), 'x-goog-api-key': key };
  return limitedFetch(`${geminiBaseUrl}${path}`, { ...init, headers }, async (response) => ({
    ok: response.ok,
    status: response.status,
    text: response.ok && !readWhenOk ? '' : await readCappedText(response),
  }));
}

function generateRequest(key: string, model: string, body: unknown, readWhenOk = true): Promise<GeminiAnswer> {
  const init = { method: 'POST', headers: { 'Content-Type': 'application/json' }, body: JSON.stringify(body) };
  return geminiRequest(`/v1beta/models/${model}:generateContent`, key, init, readWhenOk);
}

function answerText(body: unknown): string | undefined {
  const text = (body as { candidates?: Array<{ content?: { parts?: Array<{ text?: unknown }> } }> } | null)?.candidates?.[0]?.content
    ?.parts?.[0]?.text;
  return typeof text === 'string' ? text : undefined;
}

export async function generateWithGemini(prompt: string, options: GenerateOptions = {}): Promise<string> {
  const { keys, startIndex } = resolveKeyPool(options);
  if (keys.length === 0) throw new MessageError('page.noGeminiKey');
  const model = options.model || defaultModelId;
  const body = {
    contents: [{ parts: [{ text: prompt }] }],
    generationConfig: {
      temperature: 0.7,
      maxOutputTokens: 8192,
      ...(options.jsonMode ? { responseMimeType: 'application/json' } : {}),
    },
  };
  const hide = (text: string) => redactSecrets(text, keys);
  let recordedStatus = 0;
  let recordedText = '';

  for (let attempt = 0; attempt < keys.length; attempt += 1) {
    const index = (startIndex + attempt) % keys.length;
    const nextIndex = (index + 1) % keys.length;
    const canMoveOn = keys.length > 1 && attempt < keys.length - 1;
    try {
      const response = await generateRequest(keys[index]!, model, body);
      if (!response.ok) {
        recordedStatus = response.status;
        recordedText = hide(response.text);
        if (isQuotaError(recordedStatus, recordedText) && canMoveOn) {
          console.warn(
            `[Gemini Auto Failover] Key #${index + 1} hết hạn ngạch (429/Quota). Tự động chuyển sang Key #${nextIndex + 1}...`,
          );
          notifyKeyRotation(options, index, nextIndex, keys[nextIndex]!, 'Quota Exceeded');
          continue;
        }
        throw new Error(`Gemini API Error (${recordedStatus}): ${recordedText}`);
      }
      const text = answerText(JSON.parse(response.text));
      if (!text) throw new MessageError('page.noGeminiContent');
      return text;
    } catch (error) {
      // Any failed attempt, an HTTP error of the step above included.
      const message = errorMessage(error, '');
      if (isQuotaError(recordedStatus, recordedText || message) && canMoveOn) {
        console.warn(`[Gemini Auto Failover] Lỗi kết nối key #${index + 1}. Tự động chuyển sang Key #${nextIndex + 1}...`);
        notifyKeyRotation(options, index, nextIndex, keys[nextIndex]!, 'Quota or Network Failover');
        continue;
      }
      if (error instanceof MessageError) throw error;
      throw new Error(message ? hide(message) : requestFailed);
    }
  }
  throw new Error(requestFailed);
}

export async function testGeminiKey(key: string, model: string): Promise<{ success: boolean; message: Notice }> {
  try {
    const response = await generateRequest(key, model, { contents: [{ parts: [{ text: 'Respond with OK' }] }] }, false);
    if (response.ok) return { success: true, message: { code: 'page.keyWorks' } };
    // Cut after hiding, so no part of a key is left at the cut.
    const body = redactSecrets(response.text, [key]).slice(0, 100);
    return { success: false, message: { code: 'page.keyTestFailed', params: { status: response.status, detail: body } } };
  } catch (error) {
    const detail = isLimitFailure(error) ? noticeOf(error) : redactSecrets(errorMessage(error), [key]);
    return { success: false, message: { code: 'page.keyTestUnreachable', params: { detail } } };
  }
}

interface ListedModel {
  name?: string;
  displayName?: string;
  description?: string;
  supportedGenerationMethods?: string[];
}

export async function listGeminiModels(key: string): Promise<ModelEntry[]> {
  const response = await geminiRequest('/v1beta/models', key, {});
  if (!response.ok) {
    throw new MessageError('page.modelListFailed', { status: response.status, detail: redactSecrets(response.text, [key]) });
  }
  const { models = [] } = JSON.parse(response.text) as { models?: ListedModel[] };
  return models
    .filter((model) => model.supportedGenerationMethods?.includes('generateContent'))
    .map((model) => {
      const id = (model.name ?? '').replace(/^models\//, '');
      const lower = id.toLowerCase();
      const [badge, badgeColour] = lower.includes('flash')
        ? (['Flash', 'blue'] as const)
        : lower.includes('pro')
          ? (['Pro', 'purple'] as const)
          : (['Gemini', 'slate'] as const);
      return {
        id,
        name: model.displayName ? `${model.displayName} (${id})` : id,
        badge,
        badgeColour,
        description: model.description || { code: 'page.modelOfficialId', params: { id } },
      };
    });
}
