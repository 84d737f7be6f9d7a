// Every Word file exported here is read back by an independent reader, Debian's
// python-docx, and compared paragraph by paragraph with the documented layout:
// hyperlinks with their targets, pictures with their size and alternative text,
// numbered and nested lists, tables with their cells.
import { execFileSync, spawnSync } from 'node:child_process';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { afterAll, afterEach, beforeAll, describe, expect, it, vi } from 'vitest';
import { loadEngine } from '../../src/engine';
import { docxMediaType, type DocxSources } from '../../src/docx/buildArticleDocx';
import { exportArticleDocx, imageFetchSource, type DocxExportVariant } from '../../src/docx/exportArticleDocx';
import type { Article } from '../../src/model/types';
import { makeArticle } from '../fixtures';
import { noticeText } from '../../src/i18n/messages';
import { png } from './pictures';

const reader = fileURLToPath(new URL('./readDocx.py', import.meta.url));
const pythonDocx = spawnSync('/usr/bin/python3', ['-c', 'import docx']).status === 0;
if (!pythonDocx) console.warn('Skipped: python-docx (Debian package python3-docx) is missing, so no Word file is read back.');
const folder = mkdtempSync(join(tmpdir(), 'quillora-docx-'));

interface ReadPicture {
  width: number;
  height: number;
  description: string | null;
  title: string | null;
  contentType: string;
  bytes: number;
}
interface ReadRun {
  text: string;
  bold: boolean;
  italic: boolean;
  underline: boolean;
  size: number | null;
  color: string | null;
  font: string | null;
  link: string | null;
  image: ReadPicture | null;
}
interface ReadParagraph {
  style: string | null;
  styleName: string;
  bullet: { level: number; numId: string; format: string | null; text: string | null; start: number | null } | null;
  before: number | null;
  after: number | null;
  indent: number | null;
  leftBorder: string | null;
  runs: ReadRun[];
}
interface ReadTable {
  width: { type: string; size: string };
  borders: Record<string, { style: string; color: string }>;
  headerRows: number[];
  rows: ReadParagraph[][][];
}

beforeAll(() => loadEngine());
afterAll(() => rmSync(folder, { recursive: true, force: true }));

const article = (fields: Partial<Article>): Article => makeArticle(fields);

interface Exported {
  fileName: string;
  type: string;
  paragraphs: ReadParagraph[];
  tables: ReadTable[];
  order: string[];
  sections: number;
  alerts: string[];
  toasts: string[];
  busy: boolean[];
  // What the function answers: false when there was no body to export.
  exported: boolean;
}

// Exports through the real function, saving to a temporary folder instead of a download.
type Read = Pick<Exported, 'paragraphs' | 'tables' | 'order' | 'sections'>;
async function exportAll(cases: Array<[Article, DocxExportVariant, DocxSources?]>): Promise<Exported[]> {
  const results: Array<Omit<Exported, keyof Read> & { path?: string; file?: Blob }> = [];
  for (const [index, [source, variant, sources]] of cases.entries()) {
    const result: (typeof results)[number] = { fileName: '', type: '', alerts: [], toasts: [], busy: [], exported: false };
    result.exported = await exportArticleDocx(
      source,
      variant,
      {
        alert: (message) => result.alerts.push(noticeText(message, 'vi')),
        busy: (on) => result.busy.push(on),
        exported: (message) => result.toasts.push(noticeText(message, 'vi')),
        save: (fileName, file) => {
          result.fileName = fileName;
          result.type = file.type;
          result.path = join(folder, `${index}.docx`);
          result.file = file;
        },
      },
      sources,
    );
    results.push(result);
  }
  for (const result of results) {
    if (result.file && result.path) writeFileSync(result.path, Buffer.from(await result.file.arrayBuffer()));
  }
  const paths = results.flatMap((result) => (result.path ? [result.path] : []));
  const read = paths.length
    ? (JSON.parse(execFileSync('/usr/bin/python3', [reader, ...paths], { encoding: 'utf8' })) as Record<string, Read>)
    : {};
  const none: Read = { paragraphs: [], tables: [], order: [], sections: 0 };
  return results.map(({ path, file: _file, ...result }) => ({ ...result, ...(path ? read[path]! : none) }));
}

// A compact form of a paragraph: style (or list kind and level, or quote), spacing and
// runs; a run's marks are "b", "i" and "u", a linked run ends with its target.
type Run = [text: string, marks: string, size: number, color?: string, link?: string];
interface Expected {
  style: string | null | 'bullet' | 'bullet 1' | 'numbered' | 'numbered 1' | 'quote';
  before: number;
  after: number;
  runs: Run[];
}
const p = (style: Expected['style'], before: number, after: number, ...runs: Run[]): Expected => ({ style, before, after, runs });

function kind(paragraph: ReadParagraph): Expected['style'] {
  const list = paragraph.bullet;
  const level = list?.level ? ` ${list.level}` : '';
  if (list?.format === 'decimal') {
    expect(list.text).toBe(list.level ? '%2.' : '%1.');
    return `numbered${level}` as Expected['style'];
  }
  if (list) {
    expect(list.format).toBe('bullet');
    return `bullet${level}` as Expected['style'];
  }
  if (paragraph.leftBorder) {
    expect(paragraph.leftBorder, 'a quote is set off in the blue of the headings').toBe('2563EB');
    expect(paragraph.indent).toBeGreaterThan(0);
    return 'quote';
  }
  expect(paragraph.indent).toBeNull();
  return paragraph.style;
}

function compact(paragraph: ReadParagraph): Expected {
  for (const run of paragraph.runs) expect(run.font, 'runs keep the default font').toBeNull();
  return {
    style: kind(paragraph),
    before: paragraph.before ?? 0,
    after: paragraph.after ?? 0,
    runs: paragraph.runs.map((run) => {
      const marks = `${run.bold ? 'b' : ''}${run.italic ? 'i' : ''}${run.underline ? 'u' : ''}`;
      const compacted: Run = [run.text, marks, run.size ?? 0];
      if (run.color) compacted.push(run.color);
      if (run.link) compacted.push(run.link);
      return compacted;
    }),
  };
}

const title = (text: string) => p('Title', 0, 200, [text, 'b', 32, '1E3A8A']);
const onPageHeading = p(null, 100, 100, ['THÔNG TIN ON-PAGE SEO', 'b', 20, '2563EB']);
const faqHeading = p('Heading2', 240, 120, ['Câu Hỏi Thường Gặp (FAQ)', 'b', 24, '2563EB']);
const linked = (text: string, target: string, marks = ''): Run => [text, `${marks}u`, 21, '0563C1', target];

describe.skipIf(!pythonDocx)('the Word export read back by python-docx', () => {
  it('lays out a full article: title, on-page facts, every kind of body line, the FAQ after the body', async () => {
    const body = [
      '# Cách chăm sóc cây cảnh',
      '',
      '   Mở đầu với **cây xanh** và *nghiêng* [liên kết](https://example.test) ở đây.   ',
      '## Tưới nước **đúng** cách',
      '### Mùa hè',
      '- Tưới **buổi sáng**',
      '* Tránh nắng gắt',
      '1. Bước đầu tiên',
      '2. Bước **thứ hai**',
      '> Trích dẫn **quan trọng** ở đây',
      '**Cả dòng in đậm**',
      '## Câu Hỏi Thường Gặp (FAQ)',
      '### Bao lâu tưới một lần?',
      'Hai lần mỗi tuần.',
    ].join('\n');
    const faq = [
      { question: 'Cây cần nắng không?', answer: 'Cần ánh sáng gián tiếp.' },
      { question: 'Bón phân khi nào?', answer: 'Mỗi tháng một lần.' },
    ];
    const [exported] = await exportAll([
      [
        article({
          title: 'Chăm sóc cây',
          focusKeyword: 'chăm sóc cây',
          metaDescription: 'Mẹo chăm cây.',
          content: body,
          outline: { searchIntent: '', titles: [], metaDescription: '', outline: [], faq },
        }),
        'list',
      ],
    ]);
    expect(exported!.type).toBe(docxMediaType);
    expect(exported!.sections).toBe(1);
    expect(exported!.paragraphs.map(compact)).toEqual([
      title('Chăm sóc cây'),
      onPageHeading,
      p(null, 0, 60, ['• Từ khóa chính (Focus Keyword): ', 'b', 20], ['chăm sóc cây', 'i', 20]),
      p(null, 0, 200, ['• Thẻ Meta Description: ', 'b', 20], ['Mẹo chăm cây.', '', 20]),
      p('Heading1', 240, 120, ['Cách chăm sóc cây cảnh', 'b', 28, '1E3A8A']),
      p(
        'Normal',
        0,
        120,
        ['Mở đầu với ', '', 21],
        ['cây xanh', 'b', 21],
        [' và ', '', 21],
        ['nghiêng', 'i', 21],
        [' ', '', 21],
        linked('liên kết', 'https://example.test'),
        [' ở đây.', '', 21],
      ),
      p('Heading2', 200, 100, ['Tưới nước **đúng** cách', 'b', 24, '2563EB']),
      p('Heading3', 160, 80, ['Mùa hè', 'b', 22, '0F172A']),
      p('bullet', 0, 60, ['Tưới ', '', 21], ['buổi sáng', 'b', 21]),
      p('bullet', 0, 60, ['Tránh nắng gắt', '', 21]),
      p('numbered', 0, 60, ['Bước đầu tiên', '', 21]),
      p('numbered', 0, 60, ['Bước ', '', 21], ['thứ hai', 'b', 21]),
      p('quote', 0, 120, ['Trích dẫn ', 'i', 21], ['quan trọng', 'bi', 21], [' ở đây', 'i', 21]),
      p('Normal', 0, 120, ['Cả dòng in đậm', 'b', 21]),
      p('Heading2', 200, 100, ['Câu Hỏi Thường Gặp (FAQ)', 'b', 24, '2563EB']),
      p('Heading3', 160, 80, ['Bao lâu tưới một lần?', 'b', 22, '0F172A']),
      p('Normal', 0, 120, ['Hai lần mỗi tuần.', '', 21]),
      faqHeading,
      p(null, 80, 40, ['Q: Cây cần nắng không?', 'b', 21, '1E293B']),
      p(null, 0, 100, ['A: Cần ánh sáng gián tiếp.', '', 21, '334155']),
      p(null, 80, 40, ['Q: Bón phân khi nào?', 'b', 21, '1E293B']),
      p(null, 0, 100, ['A: Mỗi tháng một lần.', '', 21, '334155']),
    ]);
    expect(exported!.paragraphs[0]!.styleName).toBe('Title');
    expect(exported!.toasts).toEqual([
      'Đã xuất file Word "Chăm_sóc_cây.docx" thành công! Vui lòng kiểm tra thư mục Downloads trên máy tính của bạn.',
    ]);
    expect(exported!.busy).toEqual([true, false]);
  });

  it('numbers each list from its own first number and keeps the lists apart', async () => {
    const body = ['1. Một', '2. Hai', '', '1. Lại một', 'Chữ giữa', '5. Từ năm', '6. Sáu'].join('\n');
    const [exported] = await exportAll([[article({ title: 'Danh sách', content: body }), 'workspace']]);
    const paragraphs = exported!.paragraphs.slice(1);
    expect(paragraphs.map(compact)).toEqual([
      p('numbered', 0, 60, ['Một', '', 21]),
      p('numbered', 0, 60, ['Hai', '', 21]),
      p('numbered', 0, 60, ['Lại một', '', 21]),
      p('Normal', 0, 120, ['Chữ giữa', '', 21]),
      p('numbered', 0, 60, ['Từ năm', '', 21]),
      p('numbered', 0, 60, ['Sáu', '', 21]),
    ]);
    // One numbering instance per list, each starting at its first number: Word counts them apart.
    expect(paragraphs.map((paragraph) => paragraph.bullet?.start ?? null)).toEqual([1, 1, 1, null, 5, 5]);
    const instances = paragraphs.map((paragraph) => paragraph.bullet?.numId ?? null);
    expect(instances[0]).toBe(instances[1]);
    expect(instances[4]).toBe(instances[5]);
    expect(new Set([instances[0], instances[2], instances[4]]).size).toBe(3);
    expect(instances[3]).toBeNull();
  });

  it.each<[string, Partial<Article>, string, Expected[]]>([
    ['untitled, nothing but a body', {}, 'Bai_Viet_SEO.docx', [title('Bai_Viet_SEO')]],
    [
      'a Vietnamese title keeps its letters',
      { title: 'Cách chăm sóc cây cảnh trong nhà' },
      'Cách_chăm_sóc_cây_cảnh_trong_nhà.docx',
      [title('Cách chăm sóc cây cảnh trong nhà')],
    ],
    [
      '"?", "/" and spaces become "_"',
      { title: 'Có nên / không? Mẹo hay' },
      'Có_nên___không__Mẹo_hay.docx',
      [title('Có nên / không? Mẹo hay')],
    ],
    ['a character beyond the BMP gives two', { title: 'Cây 🌿' }, 'Cây___.docx', [title('Cây 🌿')]],
    [
      'only a focus keyword',
      { title: 'A', focusKeyword: 'từ khóa' },
      'A.docx',
      [title('A'), onPageHeading, p(null, 0, 60, ['• Từ khóa chính (Focus Keyword): ', 'b', 20], ['từ khóa', 'i', 20])],
    ],
    [
      'only a meta description',
      { title: 'B', metaDescription: 'Mô tả.' },
      'B.docx',
      [title('B'), onPageHeading, p(null, 0, 200, ['• Thẻ Meta Description: ', 'b', 20], ['Mô tả.', '', 20])],
    ],
    [
      'an empty FAQ list adds nothing',
      { title: 'C', outline: { searchIntent: '', titles: [], metaDescription: '', outline: [], faq: [] } },
      'C.docx',
      [title('C')],
    ],
  ])('%s', async (_name, fields, fileName, head) => {
    const [exported] = await exportAll([[article({ content: 'Một dòng.', ...fields }), 'workspace']]);
    expect(exported!.fileName).toBe(fileName);
    expect(exported!.paragraphs.map(compact)).toEqual([...head, p('Normal', 0, 120, ['Một dòng.', '', 21])]);
    // The menu's variant shows no toast.
    expect(exported!.toasts).toEqual([]);
    expect(exported!.alerts).toEqual([]);
    expect(exported!.exported).toBe(true);
  });

  it.each<[DocxExportVariant, Article | undefined, string]>([
    [
      'list',
      article({ title: 'Nháp', content: '  \n ' }),
      'Bài viết "Nháp" hiện chưa có nội dung văn bản.\n\nBạn hãy bấm vào biểu tượng cây bút để mở bài viết và cho AI viết bài trước nhé.',
    ],
    [
      'list',
      article({ content: '' }),
      'Bài viết "Chưa đặt tiêu đề" hiện chưa có nội dung văn bản.\n\nBạn hãy bấm vào biểu tượng cây bút để mở bài viết và cho AI viết bài trước nhé.',
    ],
    [
      'workspace',
      article({ title: 'Nháp', content: '   ' }),
      'Bài viết chưa có nội dung để xuất file Word.\n\nBạn hãy cho AI viết bài hoặc soạn thảo nội dung trước nhé.',
    ],
    [
      'workspace',
      undefined,
      'Bài viết chưa có nội dung để xuất file Word.\n\nBạn hãy cho AI viết bài hoặc soạn thảo nội dung trước nhé.',
    ],
  ])('refuses a blank body (%s variant) with its alert and saves nothing', async (variant, source, message) => {
    const [exported] = await exportAll([[source as Article, variant]]);
    expect(exported!.alerts).toEqual([message]);
    expect(exported!.fileName).toBe('');
    expect(exported!.busy).toEqual([]);
    // The workspace menu stays open over this alert, as for an empty body.
    expect(exported!.exported).toBe(false);
  });

  it('reports a failed save with the error text and clears the busy mark', async () => {
    const alerts: string[] = [];
    const busy: boolean[] = [];
    const toasts: string[] = [];
    const exported = await exportArticleDocx(article({ title: 'T', content: 'x' }), 'list', {
      alert: (message) => alerts.push(noticeText(message, 'vi')),
      busy: (on) => busy.push(on),
      exported: (message) => toasts.push(noticeText(message, 'vi')),
      save: () => {
        throw new Error('Ổ đĩa đầy');
      },
    });
    expect(alerts).toEqual(['Lỗi xuất file Word: Ổ đĩa đầy']);
    expect(toasts).toEqual([]);
    expect(busy).toEqual([true, false]);
    // A failure still closes the workspace menu.
    expect(exported).toBe(true);
  });
});

// Pictures are served by a stand-in for fetch; local ones by a stand-in for the project's store.
const picture = png(1200, 600);
const tallPicture = png(300, 400);
const localSource = `local-image:${'ab'.repeat(32)}.png`;
const serve =
  (routes: Record<string, () => Response | Promise<Response>>): typeof fetch =>
  async (input) => {
    const route = routes[String(input)];
    if (!route) throw new TypeError('Failed to fetch');
    return route();
  };
const pictureSources = (extra: Partial<DocxSources> = {}): DocxSources => ({
  siteAddress: 'https://blog.example.test/sub/',
  fetcher: serve({ 'https://img.example.test/a.png': () => new Response(picture) }),
  readLocalImage: async (source) => (source === localSource ? new Blob([tallPicture]) : undefined),
  ...extra,
});

// The default page's column, 9026 twips, is 601 pixels wide; Word counts 9525 EMU to a pixel.
const emu = (pixels: number) => pixels * 9525;

describe.skipIf(!pythonDocx)('links, pictures, nested lists and tables in the Word file', () => {
  it('writes hyperlinks, embedded pictures, numbered and nested lists and a table with a header row', async () => {
    const body = [
      'Đọc [hướng dẫn](https://a.example.test/x){target="_blank"}, [**trang** giới thiệu](/gioi-thieu/) hoặc [thư](mailto:hi@example.test).',
      '',
      '![Cây xanh trong chậu](https://img.example.test/a.png "Cây cảnh")',
      '',
      `![Ảnh chụp tại nhà](${localSource})`,
      '',
      '3. Ba',
      '   1. Ba một',
      '   2. Ba hai',
      '4. Bốn',
      '   - Chấm',
      '',
      '| Tên | Giá |',
      '| --- | ---: |',
      '| Cây **lưỡi hổ** | [150.000đ](https://shop.example.test/a) |',
      '| Cây a \\| b |',
      '',
      'Sau bảng.',
    ].join('\n');
    const [exported] = await exportAll([[article({ title: 'T', content: body }), 'list', pictureSources()]]);
    const [, paragraph, image, local, ...rest] = exported!.paragraphs;
    expect(compact(paragraph!)).toEqual(
      p(
        'Normal',
        0,
        120,
        ['Đọc ', '', 21],
        // Word has no new tab: the link opens in the browser either way.
        linked('hướng dẫn', 'https://a.example.test/x'),
        [', ', '', 21],
        // A site-relative path leads into the saved WordPress site.
        linked('trang', 'https://blog.example.test/gioi-thieu/', 'b'),
        linked(' giới thiệu', 'https://blog.example.test/gioi-thieu/'),
        [' hoặc ', '', 21],
        linked('thư', 'mailto:hi@example.test'),
        ['.', '', 21],
      ),
    );
    // At the column's width, in proportion, with the alternative text and the title.
    expect(image!.runs.map((run) => run.image)).toEqual([
      {
        width: emu(601),
        height: emu(301),
        description: 'Cây xanh trong chậu',
        title: 'Cây cảnh',
        contentType: 'image/png',
        bytes: picture.length,
      },
    ]);
    expect(local!.runs.map((run) => run.image)).toEqual([
      expect.objectContaining({ width: emu(601), height: emu(801), description: 'Ảnh chụp tại nhà', bytes: tallPicture.length }),
    ]);
    const lists = rest.slice(0, 5);
    expect(lists.map(compact)).toEqual([
      p('numbered', 0, 60, ['Ba', '', 21]),
      p('numbered 1', 0, 60, ['Ba một', '', 21]),
      p('numbered 1', 0, 60, ['Ba hai', '', 21]),
      p('numbered', 0, 60, ['Bốn', '', 21]),
      p('bullet 1', 0, 60, ['Chấm', '', 21]),
    ]);
    expect(lists[0]!.bullet!.start).toBe(3);
    const [outer, nested, nestedToo, outerToo] = lists.map((line) => line.bullet!.numId);
    expect([nested, outerToo]).toEqual([nestedToo, outer]);
    expect(nested).not.toBe(outer);
    expect(rest.slice(5).map(compact)).toEqual([p('Normal', 0, 120, ['Sau bảng.', '', 21])]);

    expect(exported!.order).toEqual(['p', 'p', 'p', 'p', 'p', 'p', 'p', 'p', 'p', 'table', 'p']);
    const [table] = exported!.tables;
    // The full width: 100 % in fiftieths of a percent.
    expect(table!.width).toEqual({ type: 'pct', size: '5000' });
    expect(table!.headerRows).toEqual([0]);
    for (const side of ['top', 'bottom', 'left', 'right', 'insideH', 'insideV']) {
      expect(table!.borders[side], side).toEqual({ style: 'single', color: 'CBD5E1' });
    }
    const cells = table!.rows.map((row) => row.map((cell) => cell.flatMap((line) => compact(line).runs)));
    expect(cells).toEqual([
      [[['Tên', 'b', 21]], [['Giá', 'b', 21]]],
      [
        [
          ['Cây ', '', 21],
          ['lưỡi hổ', 'b', 21],
        ],
        [linked('150.000đ', 'https://shop.example.test/a')],
      ],
      [[['Cây a | b', '', 21]], []],
    ]);
    expect(exported!.toasts).toEqual([
      'Đã xuất file Word "T.docx" thành công! Vui lòng kiểm tra thư mục Downloads trên máy tính của bạn.',
    ]);
  });

  it.each<[string, string | undefined, Run[]]>([
    [
      'no saved site: the path follows the text',
      undefined,
      [
        ['giới thiệu', '', 21],
        [' (/gioi-thieu/)', '', 21],
      ],
    ],
    [
      'a saved address that is no web address',
      'blog.example.test',
      [
        ['giới thiệu', '', 21],
        [' (/gioi-thieu/)', '', 21],
      ],
    ],
    ['a saved site', 'http://127.0.0.1:8080/wp/', [linked('giới thiệu', 'http://127.0.0.1:8080/gioi-thieu/')]],
  ])('a site-relative link with %s', async (_name, siteAddress, runs) => {
    const [exported] = await exportAll([
      [article({ title: 'T', content: 'Xem [giới thiệu](/gioi-thieu/)' }), 'workspace', { siteAddress }],
    ]);
    expect(compact(exported!.paragraphs[1]!)).toEqual(p('Normal', 0, 120, ['Xem ', '', 21], ...runs));
  });

  it('makes a link in a heading work, and leaves the marks of a heading without one as written', async () => {
    const body = '## Xem [hướng dẫn](/huong-dan/) **nay**\n### Giữ **đậm**';
    const [exported] = await exportAll([[article({ title: 'T', content: body }), 'workspace', pictureSources()]]);
    expect(exported!.paragraphs.slice(1).map(compact)).toEqual([
      p(
        'Heading2',
        200,
        100,
        ['Xem ', 'b', 24, '2563EB'],
        ['hướng dẫn', 'bu', 24, '0563C1', 'https://blog.example.test/huong-dan/'],
        [' ', 'b', 24, '2563EB'],
        ['nay', 'b', 24, '2563EB'],
      ),
      p('Heading3', 160, 80, ['Giữ **đậm**', 'b', 22, '0F172A']),
    ]);
  });

  // Past the limit the stand-in would go on for ever; the export stops reading it.
  const endless = () =>
    new Response(
      new ReadableStream({
        pull: (controller) => controller.enqueue(new Uint8Array(2 ** 20)),
      }),
    );
  it.each<[string, DocxSources]>([
    ['the server answers 404', { fetcher: serve({ 'https://img.example.test/a.png': () => new Response(picture, { status: 404 }) }) }],
    ['the network fails', { fetcher: serve({}) }],
    ['the answer is a web page', { fetcher: serve({ 'https://img.example.test/a.png': () => new Response('<html>404</html>') }) }],
    ['the answer has no end', { fetcher: serve({ 'https://img.example.test/a.png': endless }) }],
  ])('a picture that cannot be fetched (%s) is its alternative text in italics, and the toast says so', async (_name, sources) => {
    const body = '![Cây xanh trong chậu](https://img.example.test/a.png)\n\nSau.';
    const [exported] = await exportAll([[article({ title: 'T', content: body }), 'list', sources]]);
    expect(exported!.paragraphs.slice(1).map(compact)).toEqual([
      p('Normal', 0, 120, ['Cây xanh trong chậu', 'i', 21]),
      p('Normal', 0, 120, ['Sau.', '', 21]),
    ]);
    expect(exported!.paragraphs.flatMap((paragraph) => paragraph.runs).filter((run) => run.image)).toEqual([]);
    expect(exported!.toasts).toEqual([
      'Đã xuất file Word "T.docx" thành công! Vui lòng kiểm tra thư mục Downloads trên máy tính của bạn. Có 1 hình ảnh không tải được nên trong file chỉ có văn bản thay thế (in nghiêng) của chúng.',
    ]);
  });

  describe('in the desktop program', () => {
    // The page there reaches only the configured sites: the host fetches every picture.
    const inHost = (invoke: (name: string, args: Record<string, unknown>) => Promise<unknown>) => {
      vi.stubGlobal('window', { __QUILLORA_IN_HOST__: true, __QUILLORA_HOST__: { invoke } });
    };
    afterEach(() => vi.unstubAllGlobals());
    const body = '![Cây xanh trong chậu](https://img.example.test/a.png?token=t)\n\nSau.';
    const browserFetch = vi.fn<typeof fetch>(() => Promise.reject(new TypeError('Failed to fetch')));

    it('embeds the picture the host fetched, and the page itself fetches nothing', async () => {
      const invoke = vi.fn(async () => ({ contentType: 'image/png', base64: Buffer.from(picture).toString('base64') }));
      inHost(invoke);
      const [exported] = await exportAll([[article({ title: 'T', content: body }), 'list', { fetcher: browserFetch }]]);
      expect(invoke.mock.calls).toEqual([['fetch_image', { url: 'https://img.example.test/a.png?token=t' }, undefined]]);
      expect(browserFetch).not.toHaveBeenCalled();
      const [image] = exported!.paragraphs.flatMap((paragraph) => paragraph.runs).flatMap((run) => (run.image ? [run.image] : []));
      expect(image).toMatchObject({
        width: emu(601),
        height: emu(301),
        description: 'Cây xanh trong chậu',
        contentType: 'image/png',
      });
      expect(exported!.toasts).toEqual([
        'Đã xuất file Word "T.docx" thành công! Vui lòng kiểm tra thư mục Downloads trên máy tính của bạn.',
      ]);
    });

    it('writes a picture the host refuses as its alternative text in italics, and the toast says so', async () => {
      const sentence = 'Máy chủ img.example.test trả về mã 404 thay vì hình ảnh.';
      inHost(() => Promise.reject({ message: sentence, code: 'image.status', params: { host: 'img.example.test', status: '404' } }));
      const [exported] = await exportAll([[article({ title: 'T', content: body }), 'list', { fetcher: browserFetch }]]);
      expect(browserFetch).not.toHaveBeenCalled();
      expect(exported!.paragraphs.slice(1).map(compact)).toEqual([
        p('Normal', 0, 120, ['Cây xanh trong chậu', 'i', 21]),
        p('Normal', 0, 120, ['Sau.', '', 21]),
      ]);
      expect(exported!.toasts).toEqual([
        'Đã xuất file Word "T.docx" thành công! Vui lòng kiểm tra thư mục Downloads trên máy tính của bạn. Có 1 hình ảnh không tải được nên trong file chỉ có văn bản thay thế (in nghiêng) của chúng.',
      ]);
    });

    it('is the only place the host is asked: the browser preview fetches the pictures itself', () => {
      inHost(vi.fn());
      expect(imageFetchSource()).toBeTypeOf('function');
      vi.unstubAllGlobals();
      expect(imageFetchSource()).toBeUndefined();
    });
  });

  it('counts every picture left out, and the workspace, which has no toast, says so in its alert', async () => {
    const missing = `local-image:${'cd'.repeat(32)}.png`;
    const body = [
      '![Có](https://img.example.test/a.png)',
      '![Không có ở máy](local-image:' + 'cd'.repeat(32) + '.png)',
      '![Không tải được](https://img.example.test/b.png)',
      `![Lại không có](${missing})`,
    ].join('\n\n');
    const [exported] = await exportAll([[article({ title: 'T', content: body }), 'workspace', pictureSources()]]);
    expect(exported!.paragraphs.slice(1).map((paragraph) => paragraph.runs.map((run) => (run.image ? 'picture' : run.text)))).toEqual([
      ['picture'],
      ['Không có ở máy'],
      ['Không tải được'],
      ['Lại không có'],
    ]);
    expect(exported!.toasts).toEqual([]);
    expect(exported!.alerts).toEqual([
      'Đã xuất file Word "T.docx", nhưng có 3 hình ảnh không tải được nên trong file chỉ có văn bản thay thế (in nghiêng) của chúng.',
    ]);
    expect(exported!.exported).toBe(true);
  });
});
