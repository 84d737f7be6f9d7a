import { describe, expect, it } from 'vitest';
import { estimateDataSize } from '../../src/pages/settings/estimateDataSize';
import type { AppSettings, Article } from '../../src/model/types';

const settings = {
  geminiApiKey: '',
  geminiApiKeys: [],
  activeKeyIndex: 0,
  geminiModel: '',
  autoSave: true,
  language: 'vi',
} as AppSettings;

describe('estimateDataSize', () => {
  it('counts UTF-8 bytes of the JSON text, so Vietnamese letters weigh three bytes', () => {
    const articles = [{ content: 'ệ'.repeat(1000) }] as unknown as Article[];
    const json = JSON.stringify({ articles, settings });
    expect(estimateDataSize(articles, settings)).toBe(`${((json.length + 2000) / 1024).toFixed(2)} KB`);
  });

  it('reads N/A when the data cannot be written as JSON', () => {
    const cyclic: Record<string, unknown> = {};
    cyclic.self = cyclic;
    expect(estimateDataSize([cyclic as unknown as Article], settings)).toBe('N/A');
  });
});
