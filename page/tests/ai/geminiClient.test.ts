import { afterEach, beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';
import { loadEngine } from '../../src/engine';
import {
  generateWithGemini,
  isQuotaError,
  keyRotatedEvent,
  listGeminiModels,
  resolveKeyPool,
  testGeminiKey,
  type KeyRotatedDetail,
} from '../../src/ai/geminiClient';
import { noticeText } from '../../src/i18n/messages';
import { vietnamese } from '../messageFixtures';

const geminiMessages = { noKey: vietnamese('page.noGeminiKey'), noContent: vietnamese('page.noGeminiContent') };

beforeAll(() => loadEngine());

const fetchMock = vi.fn();
const events: KeyRotatedDetail[] = [];
const warnings: string[] = [];

beforeEach(() => {
  fetchMock.mockReset();
  events.length = 0;
  warnings.length = 0;
  const target = new EventTarget();
  target.addEventListener(keyRotatedEvent, (event) => events.push((event as CustomEvent<KeyRotatedDetail>).detail));
  vi.stubGlobal('window', target);
  vi.stubGlobal('fetch', fetchMock);
  vi.spyOn(console, 'warn').mockImplementation((text: string) => warnings.push(text));
});

afterEach(() => {
  vi.unstubAllGlobals();
  vi.restoreAllMocks();
});

const answer = (text: string) =>
  new Response(JSON.stringify({ candidates: [{ content: { parts: [{ text }, { text: 'ignored' }] } }] }));
const failure = (status: number, body: string) => new Response(body, { status });
const keysTried = () => fetchMock.mock.calls.map((call) => (call[1].headers as Record<string, string>)['x-goog-api-key']);

describe('generateWithGemini', () => {
  it('sends the prompt with the key in a header only', async () => {
    fetchMock.mockResolvedValue(answer('Xin chào'));
    await expect(
      generateWithGemini('Viết', {
        apiKeys: ['KEY-1'],
        model: 'gemini-2.5-flash',
        jsonMode: true,
        maxOutputTokens: 10,
        systemInstruction: 'bỏ qua',
      }),
    ).resolves.toBe('Xin chào');
    const [url, init] = fetchMock.mock.calls[0]!;
    expect(url).toBe('https://generativelanguage.googleapis.com/v1beta/models/gemini-2.5-flash:generateContent');
    expect(url).not.toContain('KEY-1');
    expect(init.headers).toEqual({ 'Content-Type': 'application/json', 'x-goog-api-key': 'KEY-1' });
    expect(JSON.parse(init.body as string)).toEqual({
      contents: [{ parts: [{ text: 'Viết' }] }],
      generationConfig: { temperature: 0.7, maxOutputTokens: 8192, responseMimeType: 'application/json' },
    });
  });

  it('fails over through the whole pool from the active key, then reports the last error', async () => {
    fetchMock.mockImplementation(async () => failure(429, '{"error":"RESOURCE_EXHAUSTED"}'));
    const rotations: number[] = [];
    const call = generateWithGemini('x', {
      apiKeys: ['KEY-A', 'KEY-B', 'KEY-C'],
      activeKeyIndex: 1,
      onKeyRotate: (next) => rotations.push(next),
    });
    await expect(call).rejects.toThrow('Gemini API Error (429): {"error":"RESOURCE_EXHAUSTED"}');
    expect(keysTried()).toEqual(['KEY-B', 'KEY-C', 'KEY-A']);
    expect(rotations).toEqual([2, 0]);
    expect(events).toEqual([
      { previousIndex: 1, nextIndex: 2, nextKey: 'KEY-C', reason: 'Quota Exceeded' },
      { previousIndex: 2, nextIndex: 0, nextKey: 'KEY-A', reason: 'Quota Exceeded' },
    ]);
    expect(warnings[0]).toBe('[Gemini Auto Failover] Key #2 hết hạn ngạch (429/Quota). Tự động chuyển sang Key #3...');
  });

  it.each<[string, number, string]>([
    ['one key out of quota', 429, 'quota'],
    ['an API never enabled', 403, 'Generative Language API has not been used in project 1; quota limits apply'],
    ['an invalid key', 400, 'API key not valid'],
    ['an overloaded service', 503, 'The model is overloaded'],
  ])('ends at once on %s', async (label, status, body) => {
    fetchMock.mockImplementation(async () => failure(status, body));
    const keys = label === 'one key out of quota' ? ['KEY-A'] : ['KEY-A', 'KEY-B'];
    await expect(generateWithGemini('x', { apiKeys: keys })).rejects.toThrow(`Gemini API Error (${status}): ${body}`);
    expect(fetchMock).toHaveBeenCalledTimes(1);
    expect(events).toEqual([]);
  });

  it('moves past a lost connection only after a quota answer in the same call', async () => {
    fetchMock.mockResolvedValueOnce(failure(429, 'quota')).mockRejectedValueOnce(new TypeError('Load failed'));
    await expect(generateWithGemini('x', { apiKeys: ['KEY-A', 'KEY-B'] })).rejects.toThrow('Load failed');

    fetchMock.mockReset();
    fetchMock
      .mockResolvedValueOnce(failure(429, 'quota'))
      .mockRejectedValueOnce(new TypeError('Load failed'))
      .mockResolvedValueOnce(answer('từ C'));
    await expect(generateWithGemini('x', { apiKeys: ['KEY-A', 'KEY-B', 'KEY-C'] })).resolves.toBe('từ C');
    expect(events.at(-1)).toMatchObject({ previousIndex: 1, nextIndex: 2, reason: 'Quota or Network Failover' });
    expect(warnings.at(-1)).toBe('[Gemini Auto Failover] Lỗi kết nối key #2. Tự động chuyển sang Key #3...');
  });

  it.each<[string, Response]>([
    ['no candidates', new Response(JSON.stringify({ promptFeedback: { blockReason: 'SAFETY' } }))],
    ['an empty text', answer('')],
  ])('reports %s as no content', async (_label, response) => {
    fetchMock.mockResolvedValue(response);
    await expect(generateWithGemini('x', { apiKeys: ['KEY-A'] })).rejects.toThrow(geminiMessages.noContent);
  });

  it('hides every pool key, raw or URL-encoded, in what reaches the user', async () => {
    const key = 'AIza+CANARY/key';
    fetchMock.mockResolvedValue(failure(400, `bad key ${key} (${encodeURIComponent(key)}) and ${'OTHER-CANARY'}`));
    const message = await generateWithGemini('x', { apiKeys: [key, 'OTHER-CANARY'], activeKeyIndex: 0 }).catch(
      (error: Error) => error.message,
    );
    expect(message).toBe('Gemini API Error (400): bad key [ẩn] ([ẩn]) and [ẩn]');
  });

  it('refuses a call without any key', async () => {
    await expect(generateWithGemini('x', { apiKeys: [' '], apiKey: '' })).rejects.toThrow(geminiMessages.noKey);
    expect(fetchMock).not.toHaveBeenCalled();
  });
});

describe('resolveKeyPool and isQuotaError', () => {
  it.each<[Parameters<typeof resolveKeyPool>[0], string[], number]>([
    [{ apiKeys: [' A ', '', 'B'], activeKeyIndex: 1 }, ['A', 'B'], 1],
    [{ apiKeys: [], apiKey: ' S ' }, ['S'], 0],
    [{ apiKeys: ['A', 'B', 'C'], activeKeyIndex: 7 }, ['A', 'B', 'C'], 0],
    [{ apiKeys: ['A'], activeKeyIndex: -1 }, ['A'], 0],
  ])('%j', (options, keys, startIndex) => {
    expect(resolveKeyPool(options)).toEqual({ keys, startIndex });
  });

  it.each<[number, string, boolean]>([
    [429, '', true],
    [400, 'RATE_LIMIT_EXCEEDED', true],
    [403, 'You are out of quota', true],
    [403, 'Quota exceeded for metric', true],
    [403, 'daily quota reached', true],
    [403, 'Generative Language API has not been used; quota', false],
    [500, 'internal', false],
  ])('%i %j is a quota error: %s', (status, text, expected) => {
    expect(isQuotaError(status, text)).toBe(expected);
  });
});

describe('key test and model scan', () => {
  it.each<[string, () => Promise<Response>, { success: boolean; message: string }]>([
    ['a working key', async () => new Response('{}'), { success: true, message: 'Hoạt động tốt! API đã phản hồi thành công.' }],
    [
      'a refused key, its answer cut to 100 characters once the key is hidden',
      async () => failure(400, `invalid TESTKEY ${'x'.repeat(200)}`),
      { success: false, message: `Lỗi (400): invalid [ẩn] ${'x'.repeat(100 - 'invalid [ẩn] '.length)}` },
    ],
    [
      'a key quoted across the cut',
      async () => failure(400, `${'x'.repeat(95)} TESTKEY tail`),
      { success: false, message: `Lỗi (400): ${'x'.repeat(95)} [ẩn]` },
    ],
    [
      'no answer',
      async () => Promise.reject(new TypeError('Load failed')),
      { success: false, message: 'Không thể kết nối: Load failed' },
    ],
  ])('reports %s', async (_label, respond, expected) => {
    fetchMock.mockImplementation(respond);
    const { success, message } = await testGeminiKey('TESTKEY', 'gemini-2.5-pro');
    expect({ success, message: noticeText(message, 'vi') }).toEqual(expected);
    expect(JSON.parse(fetchMock.mock.calls[0]![1].body as string)).toEqual({ contents: [{ parts: [{ text: 'Respond with OK' }] }] });
  });

  it('keeps the models that generate content and labels them', async () => {
    fetchMock.mockResolvedValue(
      new Response(
        JSON.stringify({
          models: [
            { name: 'models/gemini-2.5-flash', displayName: 'Gemini 2.5 Flash', supportedGenerationMethods: ['generateContent'] },
            { name: 'models/embedding-001', supportedGenerationMethods: ['embedContent'] },
            { name: 'models/gemini-exp', description: 'Thử nghiệm', supportedGenerationMethods: ['generateContent'] },
            { name: 'models/gemini-1.5-pro', supportedGenerationMethods: ['generateContent'] },
          ],
        }),
      ),
    );
    expect(await listGeminiModels('KEY-M')).toEqual([
      {
        id: 'gemini-2.5-flash',
        name: 'Gemini 2.5 Flash (gemini-2.5-flash)',
        badge: 'Flash',
        badgeColour: 'blue',
        description: { code: 'page.modelOfficialId', params: { id: 'gemini-2.5-flash' } },
      },
      { id: 'gemini-exp', name: 'gemini-exp', badge: 'Gemini', badgeColour: 'slate', description: 'Thử nghiệm' },
      {
        id: 'gemini-1.5-pro',
        name: 'gemini-1.5-pro',
        badge: 'Pro',
        badgeColour: 'purple',
        description: { code: 'page.modelOfficialId', params: { id: 'gemini-1.5-pro' } },
      },
    ]);
    expect(fetchMock.mock.calls[0]![0]).toBe('https://generativelanguage.googleapis.com/v1beta/models');
    fetchMock.mockResolvedValue(failure(403, 'denied for KEY-M'));
    await expect(listGeminiModels('KEY-M')).rejects.toThrow(
      expect.objectContaining({ code: 'page.modelListFailed', message: 'Không thể lấy danh sách model (403): denied for [ẩn]' }),
    );
  });
});
