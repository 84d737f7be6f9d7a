import { afterEach, beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';
import { applyBudgetUsage, connectRelaySession, generateWithRelay, relayJsonInstruction } from '../../src/ai/relayClient';
import { settingsStore } from '../../src/settings/settingsStore';
import { generateText } from '../../src/ai/generateText';
import { vietnamese } from '../messageFixtures';

const relayMessages = {
  emptyPrompt: vietnamese('page.relayEmptyPrompt'),
  promptTooLong: vietnamese('page.relayPromptTooLong'),
  outOfLimits: vietnamese('page.relayOutOfLimits'),
  noSession: vietnamese('page.relayNoSession'),
  noBudget: vietnamese('page.relayNoBudget'),
  budgetExhausted: vietnamese('page.relayBudgetExhausted'),
  noResult: vietnamese('page.relayNoResult'),
  expired: vietnamese('page.relayExpired'),
  insufficient: vietnamese('page.relayInsufficient'),
  forbidden: vietnamese('page.relayForbidden'),
  rateLimited: vietnamese('page.relayRateLimited'),
  invalidText: vietnamese('page.relayInvalidText'),
};

const token = 'relay-session-CANARY';
const fetchMock = vi.fn();

beforeAll(() => settingsStore.initialize());

beforeEach(async () => {
  await settingsStore.save('relay', {
    provider: 'talvera',
    sessionToken: token,
    aiBudget: { aiQuotaUsd: 5, aiUsedUsd: 1, aiRemainingUsd: 4, ocrReservationUsd: 0.25 },
  });
  fetchMock.mockReset();
  vi.stubGlobal('fetch', fetchMock);
});

afterEach(() => vi.unstubAllGlobals());

const reply = (status: number, body: unknown) => new Response(typeof body === 'string' ? body : JSON.stringify(body), { status });
const sentBody = (call = 0) => JSON.parse(fetchMock.mock.calls[call]?.[1].body as string) as Record<string, unknown>;

describe('generateWithRelay', () => {
  it('sends the chat body with the bearer credential and returns the text untrimmed', async () => {
    fetchMock.mockResolvedValue(reply(200, { success: true, text: '  Xin chào  ' }));
    await expect(generateWithRelay('Viết mở bài', { maxOutputTokens: 1024, systemInstruction: 'Ngắn gọn' })).resolves.toBe(
      '  Xin chào  ',
    );
    const [url, init] = fetchMock.mock.calls[0]!;
    expect(url).toMatch(/\/api\/v1\/client\/ai\/chat$/);
    expect(init.headers).toEqual({ 'Content-Type': 'application/json', Authorization: `Bearer ${token}` });
    expect(init.redirect).toBe('error');
    expect(sentBody()).toEqual({ prompt: 'Viết mở bài', maxOutputTokens: 1024, temperature: 0.7, systemInstruction: 'Ngắn gọn' });
  });

  it('defaults the budget to 2048 and uses the JSON instruction in JSON mode', async () => {
    fetchMock.mockResolvedValue(reply(200, { success: true, text: '{}' }));
    await generateWithRelay('x', { jsonMode: true, systemInstruction: 'khác' });
    expect(sentBody()).toMatchObject({ maxOutputTokens: 2048, systemInstruction: relayJsonInstruction });
  });

  it.each<[string, string, Record<string, unknown>, string | null]>([
    ['exactly 16384 units', 'a'.repeat(16384), {}, null],
    ['16385 units', 'a'.repeat(16385), {}, relayMessages.promptTooLong],
    ['a blank prompt', ' \n ', {}, relayMessages.emptyPrompt],
    ['4096 tokens', 'x', { maxOutputTokens: 4096 }, relayMessages.outOfLimits],
    ['0 tokens', 'x', { maxOutputTokens: 0 }, relayMessages.outOfLimits],
    ['a fractional budget', 'x', { maxOutputTokens: 1.5 }, relayMessages.outOfLimits],
    ['a long system instruction', 'x', { systemInstruction: 's'.repeat(4097) }, relayMessages.outOfLimits],
  ])('checks %s before sending', async (_label, prompt, options, message) => {
    fetchMock.mockResolvedValue(reply(200, { success: true, text: 'ok' }));
    const call = generateWithRelay(prompt, options);
    if (message === null) await expect(call).resolves.toBe('ok');
    else {
      await expect(call).rejects.toThrow(message);
      expect(fetchMock).not.toHaveBeenCalled();
    }
  });

  it.each<[number, unknown, string]>([
    [401, { success: false }, relayMessages.expired],
    [402, { success: false }, relayMessages.insufficient],
    [403, { success: false }, relayMessages.forbidden],
    [429, { success: false }, relayMessages.rateLimited],
    [500, 'Bad gateway', 'AI Talvera chưa hoàn tất yêu cầu (HTTP 500). Hãy kiểm tra số dư trước khi gửi lại.'],
    [200, { success: false }, 'AI Talvera chưa hoàn tất yêu cầu (HTTP 200). Hãy kiểm tra số dư trước khi gửi lại.'],
    [200, { success: true, text: '   ' }, relayMessages.invalidText],
    [200, { success: true, text: 5 }, relayMessages.invalidText],
  ])('a %i answer %j fails with its message', async (status, body, message) => {
    fetchMock.mockResolvedValue(reply(status, body));
    await expect(generateWithRelay('x')).rejects.toThrow(message);
  });

  it('takes the figures of a refused call, then refuses the next call before sending', async () => {
    fetchMock.mockResolvedValue(reply(402, { success: false, usage: { aiQuotaUsd: 5, aiUsedUsd: 5 } }));
    await expect(generateWithRelay('x')).rejects.toThrow(relayMessages.insufficient);
    expect(settingsStore.get('relay')?.aiBudget).toEqual({ aiQuotaUsd: 5, aiUsedUsd: 5, aiRemainingUsd: 0, ocrReservationUsd: 0.25 });
    await expect(generateWithRelay('x')).rejects.toThrow(relayMessages.budgetExhausted);
    expect(fetchMock).toHaveBeenCalledTimes(1);
  });

  it('hides the transport failure and changes no figure', async () => {
    fetchMock.mockRejectedValue(new TypeError(`network down for ${token}`));
    const failure = await generateWithRelay('x').catch((error: Error) => error.message);
    expect(failure).toBe(relayMessages.noResult);
    expect(settingsStore.get('relay')?.aiBudget?.aiRemainingUsd).toBe(4);
  });

  it.each<[string, Record<string, unknown>, string]>([
    ['no credential', { provider: 'talvera' }, relayMessages.noSession],
    ['no budget', { provider: 'talvera', sessionToken: token }, relayMessages.noBudget],
    ['a partial budget', { provider: 'talvera', sessionToken: token, aiBudget: { aiQuotaUsd: 1 } }, relayMessages.noBudget],
  ])('refuses to send with %s', async (_label, relay, message) => {
    await settingsStore.save('relay', relay);
    await expect(generateWithRelay('x')).rejects.toThrow(message);
    expect(fetchMock).not.toHaveBeenCalled();
  });
});

describe('applyBudgetUsage', () => {
  it.each<[string, unknown, string, number]>([
    ['new figures', { aiQuotaUsd: 10, aiUsedUsd: 2.5 }, token, 7.5],
    ['used above quota', { aiQuotaUsd: 1, aiUsedUsd: 2 }, token, 4],
    ['negative use', { aiQuotaUsd: 1, aiUsedUsd: -1 }, token, 4],
    ['a replaced credential', { aiQuotaUsd: 10, aiUsedUsd: 0 }, 'old-token', 4],
    ['no usage', undefined, token, 4],
  ])('%s', async (_label, usage, credential, remaining) => {
    await applyBudgetUsage(usage, credential);
    expect(settingsStore.get('relay')?.aiBudget?.aiRemainingUsd).toBe(remaining);
  });
});

describe('connectRelaySession', () => {
  it('stores a pasted credential with its figures and selects the relay', async () => {
    await settingsStore.save('relay', {});
    await connectRelaySession(`  ${token}  `, { aiQuotaUsd: 3, aiUsedUsd: 1, ocrReservationUsd: 0 });
    expect(settingsStore.get('relay')).toEqual({
      provider: 'talvera',
      sessionToken: token,
      aiBudget: { aiQuotaUsd: 3, aiUsedUsd: 1, aiRemainingUsd: 2, ocrReservationUsd: 0 },
    });
  });

  it.each<[string, string]>([
    ['', relayMessages.noSession],
    ['a\nb', relayMessages.noSession],
  ])('refuses the credential %j', async (credential, message) => {
    await expect(connectRelaySession(credential, { aiQuotaUsd: 1, aiUsedUsd: 0, ocrReservationUsd: 0 })).rejects.toThrow(message);
  });
});

describe('generateText', () => {
  it('hands every call to the relay while it is the provider, and to Gemini otherwise', async () => {
    fetchMock.mockImplementation(async () => reply(200, { success: true, text: 'từ relay' }));
    await expect(generateText('x', { apiKeys: ['KEY-A'] })).resolves.toBe('từ relay');
    expect(fetchMock.mock.calls[0]?.[0]).toMatch(/\/api\/v1\/client\/ai\/chat$/);
    await settingsStore.save('relay', { ...settingsStore.get('relay'), provider: 'standalone' });
    fetchMock.mockImplementation(
      async () => new Response(JSON.stringify({ candidates: [{ content: { parts: [{ text: 'từ Gemini' }] } }] })),
    );
    await expect(generateText('x', { apiKeys: ['KEY-A'] })).resolves.toBe('từ Gemini');
  });
});
