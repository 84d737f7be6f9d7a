import { beforeAll, describe, expect, it } from 'vitest';
import { loadEngine } from '../../src/engine';
import { redactSecrets } from '../../src/settings/redactSecrets';

beforeAll(() => loadEngine());

describe('redactSecrets', () => {
  it.each<[string, string, Array<string | null | undefined>, string]>([
    ['plain and URL-encoded', 'key a+b/c and a%2Bb%2Fc', ['a+b/c'], 'key [ẩn] and [ẩn]'],
    ['the longer secret whole', 'token SECRET-LONG', ['SECRET', 'SECRET-LONG'], 'token [ẩn]'],
    ['empty entries dropped', 'nothing here', ['', null, undefined], 'nothing here'],
    ['in any letter case, no patterns', 'a.b A.B axb', ['a.b'], '[ẩn] [ẩn] axb'],
    ['a lower-cased echo', 'Key AIzaSyAbC-d_E rejected: aizasyabc-d_e', ['AIzaSyAbC-d_E'], 'Key [ẩn] rejected: [ẩn]'],
    ['the encoding of the lower-cased secret', 'p%40ss%c4%91 / P@SSĐ', ['P@ssĐ'], '[ẩn] / [ẩn]'],
    ['Vietnamese secret', 'mật khẩu: Đà-Lạt (%C4%90%C3%A0-L%E1%BA%A1t)', ['Đà-Lạt'], 'mật khẩu: [ẩn] ([ẩn])'],
  ])('hides %s', (_label, text, secrets, expected) => {
    expect(redactSecrets(text, secrets)).toBe(expected);
  });
});
