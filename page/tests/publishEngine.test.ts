// The publishing case table of core/tests/data/publish.json through the WebAssembly build;
// the native suite (core/tests/publish_test.cpp) runs the same table.
import { readFileSync } from 'node:fs';
import { fileURLToPath } from 'node:url';
import { beforeAll, describe, expect, it } from 'vitest';
import * as engine from '../src/engine';
import type { PublishInput, PublishReply, PublishResult, WebhookConnection } from '../src/engine';

beforeAll(() => engine.loadEngine());

interface Exchange {
  send: { method: string; url: string; headers: [string, string][]; body?: unknown };
  reply: PublishReply;
}
interface OperationCase {
  case: string;
  input: PublishInput;
  exchanges: Exchange[];
  result?: PublishResult;
  error?: string;
}
interface Table {
  operations: OperationCase[];
  normalizeShopDomain: [string, string][];
  haravanApiBase: [string, string][];
  wordPressBaseAddress: [string, string][];
  basicCredentials: [string, string, string | null][];
  webhookHeaders: [WebhookConnection, [string, string][]][];
  sanitizePublishResult: [PublishResult, string[], PublishResult][];
}

const table = JSON.parse(readFileSync(fileURLToPath(new URL('../../core/tests/data/publish.json', import.meta.url)), 'utf8')) as Table;

describe('publishing operations', () => {
  it.each(table.operations.map((entry) => [entry.case, entry] as const))('%s', (_name, entry) => {
    let step = engine.startPublish(entry.input);
    for (const exchange of entry.exchanges) {
      if (!('send' in step)) throw new Error(`no request sent: ${JSON.stringify(step)}`);
      const { stage, ...request } = step.send;
      expect(typeof stage).toBe('string');
      expect(request).toEqual({
        method: exchange.send.method,
        url: exchange.send.url,
        headers: exchange.send.headers,
        ...(exchange.send.body === undefined ? {} : { body: JSON.stringify(exchange.send.body) }),
      });
      step = engine.continuePublish(entry.input, stage, exchange.reply);
    }
    expect(step).toEqual(entry.error === undefined ? { result: entry.result } : { error: entry.error });
  });
});

describe('publishing helpers', () => {
  it.each(table.normalizeShopDomain)('normalizeShopDomain(%j) is %j', (input, expected) => {
    expect(engine.normalizeShopDomain(input)).toBe(expected);
  });
  it.each(table.haravanApiBase)('haravanApiBase(%j) is %j', (input, expected) => {
    expect(engine.haravanApiBase(input)).toBe(expected);
  });
  it.each(table.wordPressBaseAddress)('wordPressBaseAddress(%j) is %j', (input, expected) => {
    expect(engine.wordPressBaseAddress(input)).toBe(expected);
  });
  it.each(table.basicCredentials)('basicCredentials(%j, %j) is %j', (username, password, expected) => {
    expect(engine.basicCredentials(username, password)).toBe(expected);
  });
  it('gives the same Base64 as btoa wherever btoa can encode', () => {
    for (const [username, password] of [
      ['José', 'p w'],
      ['\u00ff\u0000', 'x'],
      ['admin', 'abcd efgh'],
    ]) {
      expect(engine.basicCredentials(username!, password!)).toBe(btoa(`${username!.trim()}:${password!.replace(/\s/g, '')}`));
    }
  });
  it.each(table.webhookHeaders)('webhookHeaders(%j)', (connection, expected) => {
    expect(engine.webhookHeaders(connection)).toEqual(expected);
  });
  it.each(table.sanitizePublishResult)('sanitizePublishResult(%j, %j)', (result, secrets, expected) => {
    expect(engine.sanitizePublishResult(result, secrets)).toEqual(expected);
  });
  it('keeps an unpaired surrogate that a cut leaves in a message', () => {
    const body = `${'x'.repeat(99)}🚀tail`;
    const step = engine.continuePublish(
      { operation: 'testWebhookConnection', connection: { webhookUrl: 'http://127.0.0.1:9/h' } },
      'webhook',
      { status: 500, statusText: body, body: '' },
    );
    expect(step).toEqual({ result: { platform: 'webhook', success: false, message: `Webhook phản hồi mã HTTP 500: ${body}` } });
    const cut = engine.continuePublish(
      { operation: 'publishToWebhook', connection: { webhookUrl: 'http://127.0.0.1:9/h' }, request: { title: 't', content: 'c' } },
      'webhook',
      { status: 500, statusText: 'E', body },
    );
    expect(cut).toEqual({
      result: { platform: 'webhook', success: false, message: `Webhook phản hồi lỗi: HTTP 500 E - ${body.slice(0, 100)}` },
    });
  });
});
