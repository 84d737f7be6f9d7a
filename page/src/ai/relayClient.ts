// Model calls through the hosted relay ("AI Talvera"): the relay holds the model
// account and charges every call to a budget it reports back.
import { isRunningInHost } from '../host/bridge';
import { relayChatAction, requestTalveraRelay, type RelayHttpResponse } from '../host/commands';
import { settingsStore } from '../settings/settingsStore';
import type { AiBudget, RelaySettings } from '../host/vaultTypes';
import type { GenerateOptions } from './generateOptions';
import { MessageError, type MessageCode } from '../i18n/messages';
import { limitedFetch, readCappedText } from '../net/limitedFetch';

export const relayBaseUrl: string = import.meta.env.VITE_QUILLORA_RELAY_URL ?? __QUILLORA_SHARED__.relay.baseUrl;
export const relayJsonInstruction =
  'Chỉ trả về JSON hợp lệ theo schema được yêu cầu, không markdown. Viết ngắn gọn để hoàn thành JSON trong 2048 token.';

const relayShared = __QUILLORA_SHARED__.relay;
export const relayLimits = {
  promptUnits: relayShared.maxPromptUnits,
  systemInstructionUnits: relayShared.maxSystemInstructionUnits,
  maxOutputTokens: relayShared.maxOutputTokens,
} as const;

const isAmount = (value: unknown): value is number => typeof value === 'number' && Number.isFinite(value) && value >= 0;

// A budget counts only whole.
export function readBudget(value: unknown): AiBudget | undefined {
  if (typeof value !== 'object' || value === null) return undefined;
  const budget = value as Record<string, unknown>;
  const fields = ['aiQuotaUsd', 'aiUsedUsd', 'aiRemainingUsd', 'ocrReservationUsd'] as const;
  return fields.every((field) => isAmount(budget[field])) ? (budget as unknown as AiBudget) : undefined;
}

function relaySettings(): RelaySettings {
  return settingsStore.get('relay') ?? {};
}

export function isRelayProvider(): boolean {
  return relaySettings().provider === 'talvera';
}

export function requireRelaySession(): string {
  const relay = relaySettings();
  if (!relay.sessionToken) throw new MessageError('page.relayNoSession');
  const budget = readBudget(relay.aiBudget);
  if (!budget) throw new MessageError('page.relayNoBudget');
  if (budget.aiRemainingUsd <= 0) throw new MessageError('page.relayBudgetExhausted');
  return relay.sessionToken;
}

export async function relayRequest(action: string, body: unknown, credential: string): Promise<RelayHttpResponse> {
  if (!credential) throw new MessageError('page.relayNoSession');
  if (isRunningInHost()) {
    return requestTalveraRelay(action, body, credential);
  }
  const address = `${relayBaseUrl}${action === relayChatAction ? relayShared.chatPath : `/api/v1/client/${action}`}`;
  const init: RequestInit = {
    method: 'POST',
    headers: { 'Content-Type': 'application/json', Authorization: `Bearer ${credential}` },
    body: JSON.stringify(body),
    redirect: 'error',
  };
  return limitedFetch(address, init, async (response) => {
    const text = await readCappedText(response);
    let parsed: unknown = { success: false };
    try {
      parsed = JSON.parse(text);
    } catch {
      // Not JSON: counts as an answer without success.
    }
    return { status: response.status, body: parsed };
  });
}

export async function applyBudgetUsage(usage: unknown, credential: string): Promise<void> {
  const relay = relaySettings();
  const budget = readBudget(relay.aiBudget);
  if (relay.provider !== 'talvera' || relay.sessionToken !== credential || !budget) return;
  if (typeof usage !== 'object' || usage === null) return;
  const { aiQuotaUsd, aiUsedUsd } = usage as Record<string, unknown>;
  if (!isAmount(aiUsedUsd) || typeof aiQuotaUsd !== 'number' || !Number.isFinite(aiQuotaUsd) || aiQuotaUsd < aiUsedUsd) {
    return;
  }
  await settingsStore.save('relay', {
    ...relay,
    aiBudget: { ...budget, aiQuotaUsd, aiUsedUsd, aiRemainingUsd: aiQuotaUsd - aiUsedUsd },
  });
}

const refusals: Partial<Record<number, MessageCode>> = {
  401: 'page.relayExpired',
  402: 'page.relayInsufficient',
  403: 'page.relayForbidden',
  429: 'page.relayRateLimited',
};

function failureFor(status: number): MessageError {
  const code = refusals[status];
  return code ? new MessageError(code) : new MessageError('page.relayUnfinished', { status });
}

export async function generateWithRelay(prompt: string, options: GenerateOptions = {}): Promise<string> {
  if (prompt.trim() === '') throw new MessageError('page.relayEmptyPrompt');
  if (prompt.length > relayLimits.promptUnits) throw new MessageError('page.relayPromptTooLong');
  const maxOutputTokens = options.maxOutputTokens ?? relayLimits.maxOutputTokens;
  if (
    !Number.isInteger(maxOutputTokens) ||
    maxOutputTokens < 1 ||
    maxOutputTokens > relayLimits.maxOutputTokens ||
    (options.systemInstruction?.length ?? 0) > relayLimits.systemInstructionUnits
  ) {
    throw new MessageError('page.relayOutOfLimits');
  }
  const credential = requireRelaySession();
  const systemInstruction = options.jsonMode ? relayJsonInstruction : options.systemInstruction || undefined;
  const body = { prompt, maxOutputTokens, temperature: 0.7, ...(systemInstruction ? { systemInstruction } : {}) };

  let response: RelayHttpResponse;
  try {
    response = await relayRequest(relayChatAction, body, credential);
  } catch {
    throw new MessageError('page.relayNoResult');
  }
  const answer = (typeof response.body === 'object' && response.body !== null ? response.body : {}) as Record<string, unknown>;
  // The relay may have charged a refused call too: take its figures first.
  await applyBudgetUsage(answer.usage, credential).catch(() => undefined);
  if (response.status < 200 || response.status > 299 || answer.success !== true) throw failureFor(response.status);
  if (typeof answer.text !== 'string' || answer.text.trim() === '') throw new MessageError('page.relayInvalidText');
  return answer.text;
}

// How a relay session first arrives: the user pastes the credential and the
// budget figures the relay's administrator gave them.
export async function connectRelaySession(sessionToken: string, budget: Omit<AiBudget, 'aiRemainingUsd'>): Promise<void> {
  const token = sessionToken.trim();
  if (!token || token.length > relayShared.maxSessionTokenBytes || /[\r\n]/.test(token)) throw new MessageError('page.relayNoSession');
  const aiBudget = { ...budget, aiRemainingUsd: budget.aiQuotaUsd - budget.aiUsedUsd };
  if (!readBudget(aiBudget)) throw new MessageError('page.relayNoBudget');
  await settingsStore.save('relay', { ...relaySettings(), provider: 'talvera', sessionToken: token, aiBudget });
}

export function chooseAiProvider(provider: 'talvera' | 'standalone'): Promise<void> {
  return settingsStore.save('relay', { ...relaySettings(), provider });
}
