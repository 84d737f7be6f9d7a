import { beforeAll, describe, expect, it } from 'vitest';
import { escapeHtml, loadEngine } from '../src/engine';

beforeAll(() => loadEngine());

describe('escapeHtml', () => {
  it.each<[string, string]>([
    ['', ''],
    ['a & b', 'a &amp; b'],
    ['<p class="x">', '&lt;p class=&quot;x&quot;&gt;'],
    ["it's", "it's"],
    ['&lt;', '&amp;lt;'],
    ['Đường <đi> Hà Nội 🚀', 'Đường &lt;đi&gt; Hà Nội 🚀'],
  ])('%j becomes %j', (input, expected) => {
    expect(escapeHtml(input)).toBe(expected);
  });
});
