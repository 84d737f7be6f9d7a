// The page's outgoing requests: no cookies or sign-in, one time limit per exchange,
// answers read up to the cap; and what each caller shows when a limit is passed.
import { afterEach, beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';
import { generateWithGemini, listGeminiModels, testGeminiKey } from '../../src/ai/geminiClient';
import { answerByteCap, limitedFetch, readCappedText, requestTimeoutMs } from '../../src/net/limitedFetch';
import { generateWithRelay } from '../../src/ai/relayClient';
import { noticeText, type Message } from '../../src/i18n/messages';
import { sendPublishRequest, type PublishReply } from '../../src/publish/sendPublishRequest';
import { settingsStore } from '../../src/settings/settingsStore';
import { vietnamese } from '../messageFixtures';

const tooLarge: Message = { code: 'page.answerTooLarge', params: { limit: '1 MiB' } };
const timedOut: Message = { code: 'page.answerTimedOut', params: { seconds: 90 } };

const chunkBytes = 64 * 1024;

// A body of `total` bytes of "a" in 64 KiB chunks, made only as it is pulled; it
// records how much was pulled and whether the reader gave up on it.
function streamedBody(total: number) {
  const seen = { pulled: 0, cancelled: false };
  const stream = new ReadableStream<Uint8Array>(
    {
      pull(controller) {
        const size = Math.min(chunkBytes, total - seen.pulled);
        if (size <= 0) return controller.close();
        seen.pulled += size;
        controller.enqueue(new Uint8Array(size).fill(0x61));
      },
      cancel() {
        seen.cancelled = true;
      },
    },
    { highWaterMark: 0 },
  );
  return { stream, seen };
}

const never = () => new Promise<Response>(() => undefined);

afterEach(() => {
  vi.useRealTimers();
  vi.unstubAllGlobals();
});

describe('readCappedText', () => {
  it('reads an answer of exactly the cap', async () => {
    const { stream, seen } = streamedBody(answerByteCap);
    await expect(readCappedText(new Response(stream))).resolves.toHaveLength(answerByteCap);
    expect(seen.cancelled).toBe(false);
  });

  it('stops at the first chunk past the cap and cancels the rest', async () => {
    const { stream, seen } = streamedBody(512 * 2 ** 20);
    await expect(readCappedText(new Response(stream))).rejects.toThrow(vietnamese(tooLarge.code, tooLarge.params));
    expect(seen.pulled).toBeLessThanOrEqual(answerByteCap + 2 * chunkBytes);
    expect(seen.cancelled).toBe(true);
  });

  it('decodes a character split between two chunks, and reads no body as empty', async () => {
    const bytes = new TextEncoder().encode('Tiếng Việt');
    const split = new ReadableStream<Uint8Array>({
      start(controller) {
        controller.enqueue(bytes.slice(0, 4));
        controller.enqueue(bytes.slice(4));
        controller.close();
      },
    });
    await expect(readCappedText(new Response(split))).resolves.toBe('Tiếng Việt');
    await expect(readCappedText(new Response(null, { status: 204 }))).resolves.toBe('');
  });
});

describe('limitedFetch', () => {
  it('sends without cookies or HTTP sign-in, and ends the exchange once read', async () => {
    const fetcher = vi.fn(async () => new Response('xin chào'));
    const text = await limitedFetch('https://a.example/x', { method: 'POST', body: '{}' }, readCappedText, fetcher);
    expect(text).toBe('xin chào');
    const [, init] = fetcher.mock.calls[0] as unknown as [string, RequestInit];
    expect(init).toMatchObject({ method: 'POST', body: '{}', credentials: 'omit' });
    expect(init.signal?.aborted).toBe(true);
  });

  it.each<[string, () => Promise<Response>]>([
    ['a server that never answers', never],
    ['an answer whose body never ends', async () => new Response(new ReadableStream({ pull: () => never().then() }))],
  ])('gives up on %s after the time limit', async (_label, respond) => {
    vi.useFakeTimers();
    const fetcher = vi.fn(respond);
    let outcome: unknown = 'pending';
    void limitedFetch('https://a.example/x', {}, readCappedText, fetcher).catch((error: Error) => (outcome = error.message));
    await vi.advanceTimersByTimeAsync(requestTimeoutMs - 1);
    expect(outcome).toBe('pending');
    await vi.advanceTimersByTimeAsync(1);
    expect(outcome).toBe(vietnamese(timedOut.code, timedOut.params));
    expect((fetcher.mock.calls[0] as unknown as [string, RequestInit])[1].signal?.aborted).toBe(true);
  });
});

// Every caller, with what it shows the user for an answer past the cap (of a success
// and of an error status) and for one that never comes.
describe('the callers', () => {
  const fetchMock = vi.fn<typeof fetch>();
  beforeAll(() => settingsStore.initialize());
  beforeEach(async () => {
    fetchMock.mockReset();
    vi.stubGlobal('fetch', fetchMock);
    await settingsStore.save('relay', {
      provider: 'talvera',
      sessionToken: 'relay-token',
      aiBudget: { aiQuotaUsd: 5, aiUsedUsd: 1, aiRemainingUsd: 4, ocrReservationUsd: 0 },
    });
  });

  const shownText = (error: unknown) => (error as Error).message;
  const publishReply = (reply: PublishReply) => ('failure' in reply ? reply : { unexpected: reply });
  const reason = (message: Message) => vietnamese(message.code, message.params);
  const callers: Array<[string, () => Promise<unknown>, (limit: Message) => unknown]> = [
    ['a Gemini call', () => generateWithGemini('x', { apiKeys: ['KEY-A'] }).catch(shownText), reason],
    [
      'a key test',
      () => testGeminiKey('KEY-A', 'gemini-2.5-pro').then(({ message }) => noticeText(message, 'vi')),
      (limit) => vietnamese('page.keyTestUnreachable', { detail: limit }),
    ],
    ['the model scan', () => listGeminiModels('KEY-A').catch(shownText), reason],
    // The relay's message says nothing of why no result came.
    ['a relay call in the preview', () => generateWithRelay('x').catch(shownText), () => vietnamese('page.relayNoResult')],
    [
      'a publishing request',
      () => sendPublishRequest({ method: 'POST', url: 'https://blog.example/wp-json', headers: [] }).then(publishReply),
      (limit) => ({ failure: reason(limit), reason: limit }),
    ],
  ];

  it.each(callers.flatMap(([label, call, shows]) => [200, 400].map((status) => [label, status, call, shows] as const)))(
    '%s stops reading a %i answer past the cap',
    async (_label, status, call, shows) => {
      const bodies: Array<ReturnType<typeof streamedBody>['seen']> = [];
      fetchMock.mockImplementation(async () => {
        const { stream, seen } = streamedBody(16 * answerByteCap);
        bodies.push(seen);
        return new Response(stream, { status });
      });
      // A key that works is told without reading its answer.
      if (_label === 'a key test' && status === 200) {
        expect(await call()).toBe(vietnamese('page.keyWorks'));
        expect(bodies[0]?.pulled).toBe(0);
        return;
      }
      expect(await call()).toEqual(shows(tooLarge));
      for (const seen of bodies) expect(seen.pulled).toBeLessThanOrEqual(answerByteCap + 2 * chunkBytes);
      for (const [, init] of fetchMock.mock.calls) expect(init).toMatchObject({ credentials: 'omit' });
    },
  );

  it.each(callers)('%s gives up when no answer comes in time', async (_label, call, shows) => {
    vi.useFakeTimers();
    fetchMock.mockImplementation(never);
    const outcome = call();
    await vi.advanceTimersByTimeAsync(requestTimeoutMs);
    expect(await outcome).toEqual(shows(timedOut));
  });
});
