import { describe, expect, it } from 'vitest';
import { activateKey, addKey, addKeysInBulk, removeKey } from '../../src/ai/keyPool';
import { geminiModelCatalogue, modelLabel, resolveModelId } from '../../src/ai/modelCatalogue';
import { optionsFromSettings } from '../../src/ai/generateOptions';

describe('resolveModelId', () => {
  it.each<[string, string | undefined, string]>([
    ['gemini-2.5-flash', undefined, 'gemini-2.5-flash'],
    ['', undefined, 'gemini-2.5-pro'],
    ['custom', '  gemini-exp-1206 ', 'gemini-exp-1206'],
    ['custom', '   ', 'gemini-2.5-pro'],
    ['custom', undefined, 'gemini-2.5-pro'],
    ['my-own-model', undefined, 'my-own-model'],
  ])('%j with custom %j sends %j', (geminiModel, custom, expected) => {
    expect(resolveModelId({ geminiModel, customModelId: custom })).toBe(expected);
  });

  it('labels the picker from the catalogue', () => {
    expect(geminiModelCatalogue.map((entry) => entry.id)).toEqual([
      'gemini-2.5-pro',
      'gemini-3.5-flash-lite',
      'gemini-3.1-flash-lite',
      'gemini-2.5-flash',
      'gemini-2.0-flash',
      'gemini-1.5-flash',
      'gemini-1.5-pro',
      'custom',
    ]);
    expect(modelLabel('gemini-1.5-pro')).toBe('Gemini 1.5 Pro');
    expect(modelLabel('unknown')).toBe('Gemini 2.5 Pro');
  });
});

describe('key pool edits', () => {
  const pool = (keys: string[], active = 0) => ({ geminiApiKey: keys[active] ?? '', geminiApiKeys: keys, activeKeyIndex: active });

  it('adds a trimmed key, refuses a duplicate and ignores a blank one', () => {
    expect(addKey(pool(['A']), '  B ')).toEqual({ geminiApiKey: 'A', geminiApiKeys: ['A', 'B'], activeKeyIndex: 0 });
    expect(() => addKey(pool(['A']), 'A')).toThrow(
      expect.objectContaining({ code: 'page.duplicateKey', message: 'Key này đã có trong danh sách!' }),
    );
    expect(addKey(pool([]), '   ')).toEqual(pool([]));
    expect(addKey(pool([]), 'A').geminiApiKey).toBe('A');
  });

  it('adds pasted lines, skipping keys already there but not repeats within the paste', () => {
    expect(addKeysInBulk(pool(['A']), 'A\n B \n\nC\r\nB').geminiApiKeys).toEqual(['A', 'B', 'C', 'B']);
  });

  it.each<[string[], number, number, number, string[], string]>([
    [['A', 'B', 'C'], 2, 2, 1, ['A', 'B'], 'B'],
    [['A', 'B', 'C'], 1, 0, 1, ['B', 'C'], 'C'],
    [['A'], 0, 0, 0, [], ''],
  ])('removing from %j at active %i, index %i, keeps active %i', (keys, active, index, nextActive, nextKeys, mirror) => {
    expect(removeKey(pool(keys, active), index)).toEqual({ geminiApiKey: mirror, geminiApiKeys: nextKeys, activeKeyIndex: nextActive });
  });

  it('activates a key and mirrors it', () => {
    expect(activateKey(pool(['A', 'B']), 1)).toEqual({ geminiApiKey: 'B', geminiApiKeys: ['A', 'B'], activeKeyIndex: 1 });
  });
});

describe('optionsFromSettings', () => {
  it.each<[string, string[], number, string]>([
    ['MIRROR', ['A', 'B'], 1, 'MIRROR'],
    ['', ['A', 'B'], 1, 'B'],
    ['', ['A'], 5, 'A'],
    ['', [], 0, ''],
  ])('mirror %j, pool %j, active %i uses %j', (geminiApiKey, geminiApiKeys, activeKeyIndex, apiKey) => {
    const options = optionsFromSettings(
      { geminiApiKey, geminiApiKeys, activeKeyIndex, geminiModel: 'custom', customModelId: 'x' },
      () => {},
    );
    expect(options).toMatchObject({ apiKey, apiKeys: geminiApiKeys, activeKeyIndex, model: 'x' });
  });
});
