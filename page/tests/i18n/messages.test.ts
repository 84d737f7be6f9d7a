import { describe, expect, it } from 'vitest';
import { formatMessage, isMessageCode, MessageError, readMessage, type MessageCode } from '../../src/i18n/messages';

const catalogue = __QUILLORA_MESSAGES__ as Record<string, { vi?: unknown; en?: unknown }>;
const placeholdersOf = (sentence: string) => [...new Set([...sentence.matchAll(/\{(\w+)\}/g)].map((m) => m[1]))].sort();

describe('the message catalogue', () => {
  it('has both sentences of every code, with the same placeholders', () => {
    const faults: string[] = [];
    for (const [code, entry] of Object.entries(catalogue)) {
      if (!/^[a-z][A-Za-z0-9]*(\.[a-z][A-Za-z0-9]*)+$/.test(code)) faults.push(`${code}: not an area.name code`);
      if (typeof entry.vi !== 'string' || entry.vi === '') faults.push(`${code}: no Vietnamese sentence`);
      if (typeof entry.en !== 'string' || entry.en === '') faults.push(`${code}: no English sentence`);
      if (typeof entry.vi === 'string' && typeof entry.en === 'string') {
        if (placeholdersOf(entry.vi).join() !== placeholdersOf(entry.en).join()) {
          faults.push(`${code}: the two languages have different placeholders`);
        }
      }
    }
    expect(faults).toEqual([]);
  });
});

// Any code with a placeholder serves to show the filling.
const [withDetail] = Object.entries(catalogue).find(([, entry]) => String(entry.vi).includes('{detail}')) ?? [];

describe('formatMessage', () => {
  it('fills the placeholders in the interface language, a nested message included', () => {
    expect(withDetail).toBeDefined();
    const code = withDetail as MessageCode;
    const inner = { code, params: { detail: 'x' } };
    for (const language of ['vi', 'en'] as const) {
      const sentence = String(catalogue[code]![language]);
      expect(formatMessage({ code, params: { detail: 'HTTP 500' } }, language)).toBe(sentence.replace('{detail}', 'HTTP 500'));
      expect(formatMessage({ code, params: { detail: inner } }, language)).toBe(
        sentence.replace('{detail}', sentence.replace('{detail}', 'x')),
      );
      // A missing parameter stays visible.
      expect(formatMessage({ code }, language)).toContain('{detail}');
    }
  });

  it('shows an unknown code as itself', () => {
    expect(formatMessage({ code: 'no.suchCode' as MessageCode }, 'en')).toBe('no.suchCode');
    expect(isMessageCode('no.suchCode')).toBe(false);
    expect(isMessageCode('toString')).toBe(false);
  });

  it('gives a MessageError the Vietnamese sentence as its message', () => {
    const code = withDetail as MessageCode;
    const error = new MessageError(code, { detail: 'y' });
    expect(error.message).toBe(formatMessage({ code, params: { detail: 'y' } }, 'vi'));
    expect(formatMessage(error, 'en')).toBe(formatMessage({ code, params: { detail: 'y' } }, 'en'));
  });
});

describe('readMessage', () => {
  const code = withDetail as MessageCode;
  it.each([
    [{ code }, { code }],
    [
      { code, params: { detail: 'a', count: 3 } },
      { code, params: { detail: 'a', count: 3 } },
    ],
    [{ code: 'no.suchCode' }, undefined],
    [{ code, params: { detail: { nested: true } } }, undefined],
    [{ code, params: ['a'] }, undefined],
    ['text', undefined],
    [null, undefined],
  ])('reads %j as %j', (value, expected) => {
    expect(readMessage(value)).toEqual(expected);
  });
});
