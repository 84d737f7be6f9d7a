// The engine's UTF-8 decoder in the WebAssembly build (its block path exists only
// there), fed raw bytes straight into the input buffer and held against TextDecoder.
import { describe, expect, it } from 'vitest';
import createQuilloraEngine from '@quillora/engine-wasm';

const engine = await Promise.resolve(createQuilloraEngine());
const { text: textIds } = JSON.parse(engine.functionIds()) as { text: Record<string, number> };
const utf16 = new TextDecoder('utf-16le');
const reference = new TextDecoder('utf-8');

// Byte pieces that meet the decoder's 16-byte blocks in every way. No "<", ">", "&",
// quote or apostrophe, so that escapeHtml gives its input back.
const valid = ['a', 'abcdefghijklmnopqrstu', ' ', '\n', 'à', 'ệ', 'đ', 'Ư', 'ก', '한', '中', '\uE000', '\uFFFD', '🚀'];
const broken = [[0xff], [0xc3], [0xe1, 0xbb], [0xe0, 0x80], [0xed, 0xa0, 0x80], [0xf4, 0x90, 0x80, 0x80], [0x80], [0xc0, 0xaf]];
const encoder = new TextEncoder();

function generate(seed: number, withBroken: boolean): Uint8Array {
  const bytes: number[] = [];
  const count = seed % 60;
  for (let k = 0; k < count; k += 1) {
    seed = (Math.imul(seed, 1103515245) + 12345) >>> 0;
    const pick = (seed >>> 16) % (valid.length + (withBroken ? broken.length : 0));
    bytes.push(...(pick < valid.length ? encoder.encode(valid[pick]) : broken[pick - valid.length]!));
  }
  return Uint8Array.from(bytes);
}

function decodeInEngine(bytes: Uint8Array): string | null {
  engine.inputBuffer(bytes.length).set(bytes);
  const result = engine.runText(textIds.escapeHtml!, bytes.length);
  return result === null ? null : utf16.decode(result);
}

describe('UTF-8 into the engine', () => {
  it.each([
    ['well-formed text', false],
    ['text with broken sequences', true],
  ])('decodes %s as TextDecoder does, sending it back the exact way on a U+FFFD', (_label, withBroken) => {
    for (let seed = 1; seed <= 2000; seed += 1) {
      const bytes = generate(seed, withBroken);
      const expected = reference.decode(bytes);
      expect(decodeInEngine(bytes), `seed ${seed}`).toBe(expected.includes('\uFFFD') ? null : expected);
    }
  });
});
