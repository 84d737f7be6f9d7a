// The publishing case table of core/tests/data/publish.json through the WebAssembly build;
// the native suite (core/tests/publish_test.cpp) runs the same table.
import { readFileSync } from 'node:fs';
import { fileURLToPath } from 'node:url';
import { beforeAll, describe, expect, it } from 'vitest';
import * as engine from '../src/engine';
import type { EngineMessage, PublishInput, PublishReply, PublishResult, UploadedImage, WebhookConnection } from '../src/engine';
import { formatMessage } from '../src/i18n/messages';

beforeAll(() => engine.loadEngine());

interface Exchange {
  send: { method: string; url: string; headers: [string, string][]; body?: unknown; bodyImage?: string };
  reply: PublishReply;
  // The upload the reply made, which the page remembers and hands back with the next steps.
  uploaded?: UploadedImage;
}
interface OperationCase {
  case: string;
  input: PublishInput;
  exchanges: Exchange[];
  result?: PublishResult;
  error?: EngineMessage;
  // The message's sentences, Vietnamese always, English where the case is about it.
  shows: string;
  showsEn?: string;
}
interface Table {
  operations: OperationCase[];
  normalizeShopDomain: [string, string][];
  haravanApiBase: [string, string][];
  wordPressBaseAddress: [string, string][];
  basicCredentials: [string, string, string | null][];
  webhookHeaders: [WebhookConnection, [string, string][]][];
}

const table = JSON.parse(readFileSync(fileURLToPath(new URL('../../core/tests/data/publish.json', import.meta.url)), 'utf8')) as Table;

describe('publishing operations', () => {
  it.each(table.operations.map((entry) => [entry.case, entry] as const))('%s', (_name, entry) => {
    const input: PublishInput = { ...entry.input, uploads: [...(entry.input.uploads ?? [])] };
    let step = engine.startPublish(input);
    for (const exchange of entry.exchanges) {
      if (!('send' in step)) throw new Error(`no request sent: ${JSON.stringify(step)}`);
      const { stage, ...request } = step.send;
      expect(typeof stage).toBe('string');
      expect(request).toEqual({
        method: exchange.send.method,
        url: exchange.send.url,
        headers: exchange.send.headers,
        ...(exchange.send.body === undefined ? {} : { body: JSON.stringify(exchange.send.body) }),
        ...(exchange.send.bodyImage === undefined ? {} : { bodyImage: exchange.send.bodyImage }),
      });
      step = engine.continuePublish(input, stage, exchange.reply);
      expect('uploaded' in step ? step.uploaded : undefined).toEqual(exchange.uploaded);
      if ('uploaded' in step && step.uploaded) input.uploads!.push(step.uploaded);
    }
    expect(step).toEqual(entry.error === undefined ? { result: entry.result } : { error: entry.error });
    const message = 'result' in step ? step.result.message : 'error' in step ? step.error : undefined;
    expect(formatMessage(message!, 'vi')).toBe(entry.shows);
    if (entry.showsEn !== undefined) expect(formatMessage(message!, 'en')).toBe(entry.showsEn);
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
  it('cuts a body of 100 code units between the halves of a pair into a well-formed message', () => {
    const body = `${'x'.repeat(99)}🚀tail`;
    const step = engine.continuePublish(
      { operation: 'testWebhookConnection', connection: { webhookUrl: 'http://127.0.0.1:9/h' } },
      'webhook',
      { status: 500, statusText: body, body: '' },
    );
    expect(step).toEqual({
      result: {
        platform: 'webhook',
        success: false,
        message: { code: 'publish.webhookTestAnswer', params: { status: '500', statusText: body } },
      },
    });
    const cut = engine.continuePublish(
      { operation: 'publishToWebhook', connection: { webhookUrl: 'http://127.0.0.1:9/h' }, request: { title: 't', content: 'c' } },
      'webhook',
      { status: 500, statusText: 'E', body },
    );
    // The half left by the cut cannot cross as UTF-8: it reads as the replacement character.
    expect(cut).toEqual({
      result: {
        platform: 'webhook',
        success: false,
        message: { code: 'publish.webhookAnswerError', params: { status: '500', statusText: 'E', body: `${'x'.repeat(99)}\ufffd` } },
      },
    });
  });

  it('answers an operation no target has with the invalid-request message', () => {
    expect(engine.startPublish({ operation: 'publishToNowhere' as never, connection: {} })).toEqual({
      error: { code: 'publish.invalidRequest' },
    });
  });
});
