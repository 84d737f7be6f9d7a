// The shared case tables of core/tests/data/cases.json and markdown.json through the
// WebAssembly build: the native suite (core/tests/shared_cases_test.cpp) runs the same
// tables, so both builds give the same results.
import { readFileSync } from 'node:fs';
import { fileURLToPath } from 'node:url';
import { beforeAll, describe, expect, it } from 'vitest';
import * as engine from '../src/engine';

beforeAll(() => engine.loadEngine());

type Case = unknown[];
const table = JSON.parse(readFileSync(fileURLToPath(new URL('../../core/tests/data/cases.json', import.meta.url)), 'utf8')) as Record<
  string,
  Case[]
>;

const functions: Record<string, (...args: never[]) => unknown> = {
  escapeHtml: engine.escapeHtml,
  decodeHtmlEntities: engine.decodeHtmlEntities,
  renderInlineMarkdown: engine.renderInlineMarkdown,
  markdownToHtml: engine.markdownToHtml,
  inlineHtmlToMarkdown: engine.inlineHtmlToMarkdown,
  htmlToMarkdown: engine.htmlToMarkdown,
  htmlToMarkdownOutsideSubset: engine.htmlToMarkdown,
  toWordPressBlocks: engine.toWordPressBlocks,
  escapeWpText: engine.escapeWpText,
  renderWpInline: engine.renderWpInline,
  stripMarkdown: engine.stripMarkdown,
  docxBodyLines: engine.docxBodyLines,
  countWords: engine.countWords,
  countListWords: engine.countListWords,
  countEditorWords: engine.countEditorWords,
  countPublishWords: engine.countPublishWords,
  countRewriteWords: engine.countRewriteWords,
  readingTimeMinutes: engine.readingTimeMinutes,
  wordExportFileName: engine.wordExportFileName,
  lowerCase: engine.lowerCase,
  redactSecrets: engine.redactSecrets,
  extractJsonBlock: engine.extractJsonBlock,
  parseOutlineResponse: engine.parseOutlineResponse,
  parseVideoScript: engine.parseVideoScript,
  parseSocialPost: engine.parseSocialPost,
  parseEmailNewsletter: engine.parseEmailNewsletter,
  unifyKeywordSpelling: engine.unifyKeywordSpelling,
  analyzeKeyword: engine.analyzeKeyword,
  scoreArticle: engine.scoreArticle,
};

const groups = Object.entries(table).filter(([name]) => name !== 'about' && name !== 'roundTrip');

describe.each(groups)('%s', (name, cases) => {
  it.each(cases.map((entry, index) => [index, entry] as const))('case %i', (_index, entry) => {
    const call = functions[name];
    expect(call, `no page function for ${name}`).toBeDefined();
    const args = entry.slice(0, -1) as never[];
    const expected = entry.at(-1);
    const actual = call!(...args);
    if (typeof expected === 'object' && expected !== null) {
      expect(actual).toMatchObject(expected);
    } else {
      expect(actual).toBe(expected);
    }
  });
});

interface MarkdownTable {
  readers: string[];
  cases: ({ case: string; markdown: string } & Record<string, unknown>)[];
}
const markdownTable = JSON.parse(
  readFileSync(fileURLToPath(new URL('../../core/tests/data/markdown.json', import.meta.url)), 'utf8'),
) as MarkdownTable;

describe.each(markdownTable.cases.map((entry) => [entry.case, entry] as const))('every reader on: %s', (_name, entry) => {
  // A reader whose value a case does not give yet is left out of that case.
  it.each(markdownTable.readers.filter((reader) => reader in entry))('%s', (reader) => {
    const actual = functions[reader]!(entry.markdown as never);
    expect(actual).toEqual(entry[reader]);
  });
});

it('gives the round-trip normal form back', () => {
  for (const text of table.roundTrip as unknown as string[]) {
    expect(engine.htmlToMarkdown(engine.markdownToHtml(text))).toBe(text);
  }
});

it.each(markdownTable.cases.map((entry) => [entry.case, entry] as const))(
  "converts the editor's HTML of %s back to its normal form",
  (_name, entry) => {
    const normal = typeof entry.roundTrip === 'string' ? entry.roundTrip : entry.markdown;
    expect(engine.htmlToMarkdown(engine.markdownToHtml(entry.markdown))).toBe(normal);
  },
);

describe('UTF-16 at the boundary', () => {
  it.each<[string, string]>([
    ['unpaired high surrogate', 'a\uD800b'],
    ['unpaired low surrogate at the end', `${'x'.repeat(40)}\uDC00`],
    ['both, in a long text', `${'Đ'.repeat(50)}\uDFFF\uD800${'y'.repeat(50)}`],
    ['a real U+FFFD', `${'z'.repeat(40)}\uFFFD`],
    ['NUL characters', `a\u0000b${'c'.repeat(40)}\u0000`],
    ['a long text with a surrogate pair across a decoding piece', `${'x'.repeat(16383)}${'🚀'.repeat(20000)}`],
    [
      'ASCII runs and Vietnamese letters across blocks',
      Array.from({ length: 300 }, (_, i) => ['abcdefghijklmnopq', 'à', 'ệ', 'đ', '🚀', ' '][((i * 7) % 11) % 6]).join(''),
    ],
  ])('keeps %s', (_label, input) => {
    expect(engine.escapeHtml(input)).toBe(input);
    expect(engine.lowerCase(input)).toBe(input.toLowerCase());
  });

  it('counts keyword occurrences as a plain left-to-right scan does', () => {
    let seed = 5;
    const next = (limit: number) => {
      seed = (Math.imul(seed, 1103515245) + 12345) >>> 0;
      return (seed >>> 16) % limit;
    };
    const textOf = (length: number) => Array.from({ length }, () => 'aàb '[next(4)]).join('');
    for (let round = 0; round < 1000; round += 1) {
      const content = `x ${textOf(next(200))} x`;
      const keyword = `${'aàb'[next(3)]}${textOf(next(8))}`.trim() || 'a';
      let expected = 0;
      for (let at = content.indexOf(keyword); at !== -1; at = content.indexOf(keyword, at + keyword.length)) expected += 1;
      expect(engine.analyzeKeyword(content, keyword, []).occurrences, `${content} / ${keyword}`).toBe(expected);
    }
  });

  // A text already in the engine's input buffer is not copied again.
  it('gives each call its own text as calls alternate between texts of one length', () => {
    const spaced = 'một hai ba';
    const joined = 'một-hai-ba';
    const calls: Array<[() => unknown, unknown]> = [
      [() => engine.countEditorWords(spaced), 3],
      [() => engine.countEditorWords(joined), 1],
      [() => engine.countEditorWords(spaced), 3],
      [() => engine.blockHtmlToMarkdown('<p>x&amp;y</p>'), 'x&y\n\n'],
      [() => engine.countEditorWords(spaced), 3],
      [() => engine.htmlToMarkdown(`<p>${joined}</p>`), joined],
      [() => engine.countEditorWords(joined), 1],
      [() => engine.blockHtmlToMarkdown('<h4>x</h4>'), null],
    ];
    for (const [call, expected] of calls) expect(call()).toBe(expected);
  });

  it('counts title length in code units', () => {
    const title = `seo ${'🚀'.repeat(17)}`;
    expect(title.length).toBe(38);
    expect(
      engine.scoreArticle({ title, metaDescription: '', focusKeyword: 'seo', lsiKeywords: [], content: '' }).checklist[0],
    ).toMatchObject({
      points: 15,
      feedback: { code: 'seo.titleGood', params: { length: '38' } },
    });
  });
});

describe('lowerCase against JavaScript toLowerCase', () => {
  // Code points that Unicode added after the engine's tables (Debian's Unicode 15).
  const newerThanTheTables: Array<[number, number]> = [
    [0x1c89, 0x1c8a],
    [0xa7cb, 0xa7dc],
    [0x10d50, 0x10d65],
    [0x16ea0, 0x16eb8],
  ];
  const isNewer = (cp: number) => newerThanTheTables.some(([first, last]) => cp >= first && cp <= last);

  it('agrees on every code point', () => {
    const differences: number[] = [];
    for (let start = 0; start <= 0x10ffff; start += 4096) {
      const points: string[] = [];
      for (let cp = start; cp < Math.min(start + 4096, 0x110000); cp += 1) points.push(String.fromCodePoint(cp));
      // NUL is neither cased nor case-ignorable, so it leaves each point's context alone.
      const joined = points.join('\u0000');
      const ours = engine.lowerCase(joined).split('\u0000');
      const theirs = joined.toLowerCase().split('\u0000');
      points.forEach((_point, index) => {
        if (ours[index] !== theirs[index]) differences.push(start + index);
      });
    }
    expect(differences.filter((cp) => !isNewer(cp)).map((cp) => cp.toString(16))).toEqual([]);
  });

  it('agrees on final sigma in generated contexts', () => {
    const pieces = ['Σ', 'Α', 'α', "'", '\u0301', ' ', '.', '\u00AD', 'Ⓐ', '𐐀', '1', '\u02B0'];
    let seed = 7;
    for (let round = 0; round < 3000; round += 1) {
      let text = '';
      for (let index = 0; index < 6; index += 1) {
        seed = (seed * 1103515245 + 12345) % 2147483648;
        text += pieces[seed % pieces.length];
      }
      expect(engine.lowerCase(text), JSON.stringify(text)).toBe(text.toLowerCase());
    }
  });
});

describe('functions outside the table', () => {
  it('writes the relay parts and joins them', () => {
    const input = { focusKeyword: 'k', sectionTitle: 'T', keyPoints: ['a', 'b'], tone: 'x' };
    expect(engine.buildSectionPartPrompt(input, 2, 'trước')).toContain('"b; Minh họa bằng một ví dụ thực tế; Đây là phần 2/3');
    expect(engine.joinSectionParts([' a ', 'b'])).toBe('a\n\nb');
    expect(engine.buildSectionPrompt(input, 300)).toContain('Khoảng 300 từ');
    expect(engine.sectionSystemInstruction).toBe(
      'Trả lời trực tiếp bằng nội dung hoàn chỉnh. Không giải thích cách viết, không thêm tiêu đề. Viết ngắn gọn theo dung lượng được yêu cầu.',
    );
  });

  it('normalises like the page reads outlines and throws on a null element', () => {
    expect(engine.normalizeOutline({ outline: [{ keyPoints: [1, 'a', null] }] }).outline).toEqual([
      { heading: 'Mục nội dung', level: 2, keyPoints: ['1', 'a'] },
    ]);
    expect(() => engine.normalizeOutline({ faq: [null] })).toThrow();
    expect(engine.repairTruncatedJson('no brace')).toBe('{}');
    expect(engine.salvageOutlineFields('prose').searchIntent).toBe('Tìm hiểu thông tin và các bước On-Page SEO toàn diện');
  });

  it('reads keyword analysis, bands and docx lines', () => {
    expect(engine.analyzeKeyword('seo '.repeat(40), 'SEO', [])).toMatchObject({
      totalWords: 40,
      occurrences: 40,
      density: 100,
      status: 'WARNING_STUFFING',
    });
    expect([80, 79, 60, 59].map(engine.scoreBand)).toEqual(['excellent', 'good', 'good', 'needs-work']);
    expect(engine.docxInlineRuns('a **b** [c](/c)')).toEqual([
      { text: 'a ', bold: false, italic: false },
      { text: 'b', bold: true, italic: false },
      { text: ' ', bold: false, italic: false },
      { text: 'c', bold: false, italic: false, link: { target: '/c', newTab: false } },
    ]);
    expect(engine.docxBodyLines('# H\n\n- **x**\n1. n\n\n1. m\n> **q**')).toEqual([
      { kind: 'heading1', text: 'H' },
      { kind: 'bullet', text: '**x**' },
      { kind: 'numbered', text: 'n', list: 1 },
      { kind: 'numbered', text: 'm', list: 2 },
      { kind: 'quote', text: '**q**' },
    ]);
    expect(engine.countPublishWords(' a  b\nc ')).toBe(3);
    expect(engine.countRewriteWords('')).toBe(0);
  });

  it('builds the channel prompts', () => {
    expect(engine.buildSocialPostPrompt('bài', 'k', 'linkedin')).toContain('(LINKEDIN)');
    expect(engine.buildVideoScriptPrompt('bài', 'k', 30).split('\n')).toHaveLength(28);
    expect(engine.buildEmailPrompt('a\nb', 'k').split('\n')).toHaveLength(27);
    expect(engine.buildRewritePrompt('bài', 'k', 'comparison')).toContain('Khách quan so sánh đa chiều');
  });
});
