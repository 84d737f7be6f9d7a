// The post markup table of core/tests/data/wordpress.json through the WebAssembly build;
// the native suite (core/tests/wordpress_read_test.cpp) runs the same table.
import { readFileSync } from 'node:fs';
import { fileURLToPath } from 'node:url';
import { beforeAll, describe, expect, it } from 'vitest';
import * as engine from '../src/engine';

beforeAll(() => engine.loadEngine());

interface Post {
  case: string;
  markup: string;
  markdown: string;
  opaque: string[];
}
interface Edit {
  case: string;
  post: number;
  blocks: (number | string)[];
  written: string;
}
interface Table {
  posts: Post[];
  edits: Edit[];
  opaqueLine: { markup: string; line: string; markdownToHtml: string; docxBodyLines: unknown[] };
}

const table = JSON.parse(
  readFileSync(fileURLToPath(new URL('../../core/tests/data/wordpress.json', import.meta.url)), 'utf8'),
) as Table;

// The opaque line of a block's markup: its name and the Base64 of its UTF-8.
const opaqueLine = (name: string, markup: string): string => `{{wp-block ${name} ${Buffer.from(markup, 'utf8').toString('base64')}}}`;

const expectedMarkdown = (post: Post): string => {
  let next = 0;
  return post.markdown.replace(/\{\{wp-block ([^ }]+)\}\}/g, (_whole, name: string) => opaqueLine(name, post.opaque[next++]!));
};

describe('a post read and written back', () => {
  it.each(table.posts.map((post) => [post.case, post] as const))('%s', (_name, post) => {
    const markdown = engine.wordPressToMarkdown(post.markup);
    expect(markdown).toBe(expectedMarkdown(post));
    expect(engine.toWordPressBlocksOver(markdown, post.markup)).toBe(post.markup);
    const edited = engine.htmlToMarkdown(engine.markdownToHtml(markdown));
    expect(edited).toBe(markdown);
    expect(engine.toWordPressBlocksOver(edited, post.markup)).toBe(post.markup);
  });
});

describe('an edited post', () => {
  it.each(table.edits.map((edit) => [edit.case, edit] as const))('%s', (_name, edit) => {
    const post = table.posts[edit.post]!;
    const blocks = engine.wordPressToMarkdown(post.markup).split('\n\n');
    // Every block the reader gives is one piece between empty lines (nested lists included).
    expect(blocks.length).toBeGreaterThan(0);
    const markdown = edit.blocks.map((block) => (typeof block === 'number' ? blocks[block]! : block)).join('\n\n');
    expect(engine.toWordPressBlocksOver(markdown, post.markup)).toBe(edit.written);
  });
});

it('keeps an opaque block whole through every reader', () => {
  const { markup, line, markdownToHtml, docxBodyLines } = table.opaqueLine;
  expect(opaqueLine('core/table', markup)).toBe(line);
  expect(engine.markdownToHtml(line)).toBe(markdownToHtml);
  expect(engine.htmlToMarkdown(markdownToHtml)).toBe(line);
  expect(engine.toWordPressBlocks(line)).toBe(markup);
  expect(engine.docxBodyLines(line)).toEqual(docxBodyLines);
});
