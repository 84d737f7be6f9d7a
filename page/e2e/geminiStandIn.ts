// A Gemini stand-in on 127.0.0.1 that speaks the generateContent wire format.
// The browser's requests to the real address are handed to it, so nothing leaves
// the machine; `answer` decides each reply from the key and the prompt.
import { createServer, type Server } from 'node:http';
import type { AddressInfo } from 'node:net';
import type { Page } from 'playwright-core';

export interface GeminiCall {
  key: string;
  model: string;
  prompt: string;
  jsonMode: boolean;
}

export type GeminiReply = { text: string } | { status: number; body: string };

export interface GeminiStandIn {
  calls: GeminiCall[];
  attach(page: Page): Promise<void>;
  close(): Promise<void>;
}

export async function startGeminiStandIn(answer: (call: GeminiCall) => GeminiReply): Promise<GeminiStandIn> {
  const calls: GeminiCall[] = [];
  const server: Server = createServer((request, response) => {
    const chunks: Buffer[] = [];
    request.on('data', (chunk: Buffer) => chunks.push(chunk));
    request.on('end', () => {
      const model = /\/v1beta\/models\/([^:]+):generateContent$/.exec(request.url ?? '')?.[1];
      if (request.method !== 'POST' || !model) {
        response.writeHead(404, { 'Content-Type': 'application/json' }).end('{"error":{"code":404,"status":"NOT_FOUND"}}');
        return;
      }
      const body = JSON.parse(Buffer.concat(chunks).toString('utf8'));
      const call: GeminiCall = {
        key: String(request.headers['x-goog-api-key'] ?? ''),
        model,
        prompt: body.contents?.[0]?.parts?.[0]?.text ?? '',
        jsonMode: body.generationConfig?.responseMimeType === 'application/json',
      };
      calls.push(call);
      const reply = answer(call);
      if ('status' in reply) {
        response.writeHead(reply.status, { 'Content-Type': 'application/json' }).end(reply.body);
        return;
      }
      const payload = {
        candidates: [{ content: { role: 'model', parts: [{ text: reply.text }] }, finishReason: 'STOP', index: 0 }],
        modelVersion: model,
      };
      response.writeHead(200, { 'Content-Type': 'application/json; charset=UTF-8' }).end(JSON.stringify(payload));
    });
  });
  await new Promise<void>((resolve) => server.listen(0, '127.0.0.1', resolve));
  const origin = `http://127.0.0.1:${(server.address() as AddressInfo).port}`;
  return {
    calls,
    attach: async (page) => {
      await page.route('https://generativelanguage.googleapis.com/**', async (route) => {
        const url = new URL(route.request().url());
        const response = await route.fetch({ url: `${origin}${url.pathname}${url.search}` });
        await route.fulfill({ response, headers: { ...response.headers(), 'access-control-allow-origin': '*' } });
      });
    },
    close: () => new Promise<void>((resolve) => server.close(() => resolve())),
  };
}
