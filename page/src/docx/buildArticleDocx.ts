// The Word document of one article: its title, the on-page SEO facts, the body
// block by block and the outline's FAQ. Styles, font and bullet definitions are
// the writer's defaults; only paragraph, run, image and table formatting and the
// numbered lists' levels are fixed here.
import {
  AlignmentType,
  BorderStyle,
  Document,
  ExternalHyperlink,
  HeadingLevel,
  ImageRun,
  LevelFormat,
  Packer,
  Paragraph,
  type ParagraphChild,
  sectionMarginDefaults,
  sectionPageSizeDefaults,
  Table,
  TableCell,
  TableRow,
  TextRun,
  UnderlineType,
  WidthType,
} from 'docx';
import {
  docxBodyLines,
  docxInlineRuns,
  type DocxImageLine,
  type DocxLine,
  type DocxRun,
  type DocxTableLine,
  type DocxTextLine,
  type FaqItem,
} from '../engine';
import { imageByteCap, limitedFetch, readCappedBytes } from '../net/limitedFetch';
import { readImageData } from './imageData';

export const docxMediaType = 'application/vnd.openxmlformats-officedocument.wordprocessingml.document';

export interface ArticleDocxInput {
  title: string;
  metaDescription?: string;
  focusKeyword?: string;
  content: string;
  faq?: readonly FaqItem[];
}

// Where the body's links and images lead outside the Markdown.
export interface DocxSources {
  // The saved WordPress site's address, which site-relative links are made absolute with.
  siteAddress?: string;
  // The project's local images.
  readLocalImage?: (source: string) => Promise<Blob | undefined>;
  // An https picture's bytes; without it the page fetches the picture itself (with `fetcher`).
  fetchImage?: (url: string) => Promise<Uint8Array<ArrayBuffer> | undefined>;
  fetcher?: typeof fetch;
}

export interface ArticleDocx {
  file: Blob;
  // Images that could not be read, written as their alternative text instead.
  missingImages: number;
}

const darkBlue = '1E3A8A';
const blue = '2563EB';
const linkBlue = '0563C1';
const lightBorder = { style: BorderStyle.SINGLE, size: 4, color: 'CBD5E1' };

// The default page's text area: twips, and pixels at 96 to the inch (15 twips each).
const columnTwips = sectionPageSizeDefaults.WIDTH - sectionMarginDefaults.LEFT - sectionMarginDefaults.RIGHT;
const columnPixels = Math.floor(columnTwips / 15);
const textHeightPixels = Math.floor((sectionPageSizeDefaults.HEIGHT - sectionMarginDefaults.TOP - sectionMarginDefaults.BOTTOM) / 15);

const spacing = (before: number, after: number) => ({ before, after });

// One numbering definition per first number a list starts at, nested lists (level 1)
// included: each list is an instance of its own, counting from that number.
const numberedList = (start: number) => `numbered-list-${start}`;
const numberedLevel = (level: number, start: number, left: number) => ({
  level,
  format: LevelFormat.DECIMAL,
  text: `%${level + 1}.`,
  start,
  alignment: AlignmentType.START,
  style: { paragraph: { indent: { left, hanging: 360 } } },
});
function numberingOf(lines: readonly DocxLine[]) {
  const starts = new Set([1]);
  for (const line of lines) if (line.kind === 'numbered') starts.add(line.start ?? 1);
  return {
    config: [...starts].map((start) => ({
      reference: numberedList(start),
      levels: [numberedLevel(0, start, 720), numberedLevel(1, start, 1440)],
    })),
  };
}

// What a whole paragraph's runs share: a quote's italics, a header cell's or a heading's bold.
interface Marks {
  italics?: true;
  bold?: true;
  size?: number;
  color?: string;
}

const textRun = (run: Pick<DocxRun, 'text' | 'bold' | 'italic'>, marks: Marks, linked = false) =>
  new TextRun({
    text: run.text,
    bold: marks.bold || run.bold || undefined,
    italics: marks.italics || run.italic || undefined,
    size: marks.size ?? 21,
    ...(linked ? { color: linkBlue, underline: { type: UnderlineType.SINGLE } } : marks.color && { color: marks.color }),
  });

// A site-relative target needs the site's address to be clickable in Word.
function linkAddress(target: string, siteAddress: string | undefined): string | undefined {
  if (!target.startsWith('/')) return target;
  if (!siteAddress) return undefined;
  try {
    const site = new URL(siteAddress);
    return site.protocol === 'https:' || site.protocol === 'http:' ? new URL(target, site).href : undefined;
  } catch {
    return undefined;
  }
}

// The runs of one link make one hyperlink. A site-relative link with no site to
// resolve it against stays text, its path after it in parentheses.
function inlineChildren(runs: readonly DocxRun[], sources: DocxSources, marks: Marks = {}): ParagraphChild[] {
  const children: ParagraphChild[] = [];
  for (let i = 0; i < runs.length;) {
    const link = runs[i]!.link;
    let end = i + 1;
    while (link && end < runs.length && runs[end]!.link?.target === link.target) end += 1;
    const group = runs.slice(i, end);
    i = end;
    if (!link) {
      children.push(textRun(group[0]!, marks));
      continue;
    }
    const address = linkAddress(link.target, sources.siteAddress);
    if (address) {
      children.push(new ExternalHyperlink({ link: address, children: group.map((run) => textRun(run, marks, true)) }));
    } else {
      children.push(
        ...group.map((run) => textRun(run, marks)),
        textRun({ text: ` (${link.target})`, bold: false, italic: false }, marks),
      );
    }
  }
  return children;
}

interface EmbeddedImage {
  type: 'png' | 'jpg' | 'gif' | 'bmp';
  data: Uint8Array;
  width: number;
  height: number;
}

// Word takes no WebP: the browser draws it again as PNG, where it can.
async function webpAsPng(bytes: Uint8Array<ArrayBuffer>): Promise<EmbeddedImage | undefined> {
  if (typeof createImageBitmap !== 'function' || typeof OffscreenCanvas !== 'function') return undefined;
  const bitmap = await createImageBitmap(new Blob([bytes], { type: 'image/webp' }));
  const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
  canvas.getContext('2d')?.drawImage(bitmap, 0, 0);
  const png = await canvas.convertToBlob({ type: 'image/png' });
  return { type: 'png', data: new Uint8Array(await png.arrayBuffer()), width: bitmap.width, height: bitmap.height };
}

export async function imageBytes(source: string, sources: DocxSources): Promise<Uint8Array<ArrayBuffer> | undefined> {
  if (source.startsWith('https://')) {
    if (sources.fetchImage) return sources.fetchImage(source);
    return limitedFetch(
      source,
      {},
      (response) => (response.ok ? readCappedBytes(response, imageByteCap) : Promise.resolve(undefined)),
      sources.fetcher,
    );
  }
  const blob = await sources.readLocalImage?.(source);
  return blob && new Uint8Array(await blob.arrayBuffer());
}

// Undefined when the picture cannot be had or read, whatever the reason.
async function loadImage(source: string, sources: DocxSources): Promise<EmbeddedImage | undefined> {
  try {
    const bytes = await imageBytes(source, sources);
    const data = bytes && readImageData(bytes);
    if (!bytes || !data) return undefined;
    if (data.format === 'webp') return await webpAsPng(bytes);
    return { type: data.format, data: bytes, width: data.width, height: data.height };
  } catch {
    return undefined;
  }
}

// At the column's width, in proportion; one taller than the page is fitted to its height.
function displaySize(image: EmbeddedImage) {
  let width = columnPixels;
  let height = (image.height * width) / image.width;
  if (height > textHeightPixels) {
    width = (width * textHeightPixels) / height;
    height = textHeightPixels;
  }
  return { width: Math.max(1, Math.round(width)), height: Math.max(1, Math.round(height)) };
}

function imageParagraph(line: DocxImageLine, image: EmbeddedImage | undefined): Paragraph {
  if (!image) {
    return new Paragraph({
      style: 'Normal',
      children: [new TextRun({ text: line.alt, italics: true, size: 21 })],
      spacing: spacing(0, 120),
    });
  }
  return new Paragraph({
    children: [
      new ImageRun({
        type: image.type,
        data: image.data,
        transformation: displaySize(image),
        altText: { name: line.alt, description: line.alt, ...(line.title && { title: line.title }) },
      }),
    ],
    spacing: spacing(0, 120),
  });
}

function tableOf(line: DocxTableLine, sources: DocxSources): Table {
  const columns = Math.max(1, ...line.rows.map((row) => row.length));
  return new Table({
    width: { size: 100, type: WidthType.PERCENTAGE },
    columnWidths: Array.from({ length: columns }, () => Math.floor(columnTwips / columns)),
    borders: {
      top: lightBorder,
      bottom: lightBorder,
      left: lightBorder,
      right: lightBorder,
      insideHorizontal: lightBorder,
      insideVertical: lightBorder,
    },
    rows: line.rows.map(
      (row, index) =>
        new TableRow({
          // The header row is repeated at the top of every page the table runs onto.
          tableHeader: index === 0 || undefined,
          children: row.map(
            (cell) =>
              new TableCell({
                children: [
                  new Paragraph({
                    children: inlineChildren(cell, sources, index === 0 ? { bold: true } : {}),
                    spacing: spacing(40, 40),
                  }),
                ],
              }),
          ),
        }),
    ),
  });
}

function textParagraph(line: DocxTextLine, sources: DocxSources): Paragraph {
  const runs = (text: string, marks?: Marks) => inlineChildren(docxInlineRuns(text), sources, marks);
  // A heading keeps its marks as written; only one holding a link is read inline, so that the link works.
  const heading = (text: string, marks: Marks) => {
    const inline = docxInlineRuns(text);
    if (!inline.some((run) => run.link)) return [textRun({ text, bold: true, italic: false }, marks)];
    return inlineChildren(inline, sources, marks);
  };
  const level = line.level ?? 0;
  switch (line.kind) {
    case 'heading1':
      return new Paragraph({
        heading: HeadingLevel.HEADING_1,
        children: heading(line.text, { bold: true, size: 28, color: darkBlue }),
        spacing: spacing(240, 120),
      });
    case 'heading2':
      return new Paragraph({
        heading: HeadingLevel.HEADING_2,
        children: heading(line.text, { bold: true, size: 24, color: blue }),
        spacing: spacing(200, 100),
      });
    case 'heading3':
      return new Paragraph({
        heading: HeadingLevel.HEADING_3,
        children: heading(line.text, { bold: true, size: 22, color: '0F172A' }),
        spacing: spacing(160, 80),
      });
    case 'bullet':
      return new Paragraph({ bullet: { level }, children: runs(line.text), spacing: spacing(0, 60) });
    case 'numbered':
      // One instance per list: each counts from its own first number.
      return new Paragraph({
        numbering: { reference: numberedList(line.start ?? 1), level, instance: line.list ?? 0 },
        children: runs(line.text),
        spacing: spacing(0, 60),
      });
    case 'quote':
      return new Paragraph({
        children: runs(line.text, { italics: true }),
        indent: { left: 567 },
        border: { left: { style: BorderStyle.SINGLE, size: 18, color: blue, space: 8 } },
        spacing: spacing(0, 120),
      });
    case 'normal':
      return new Paragraph({ style: 'Normal', children: runs(line.text), spacing: spacing(0, 120) });
  }
}

// Every image of the body, read once per source and all at the same time.
async function loadImages(lines: readonly DocxLine[], sources: DocxSources) {
  const loads = new Map<string, Promise<EmbeddedImage | undefined>>();
  for (const line of lines) {
    if (line.kind === 'image' && !loads.has(line.source)) loads.set(line.source, loadImage(line.source, sources));
  }
  const images = new Map<string, EmbeddedImage | undefined>();
  for (const [source, load] of loads) images.set(source, await load);
  return images;
}

function bodyBlocks(lines: readonly DocxLine[], images: Map<string, EmbeddedImage | undefined>, sources: DocxSources) {
  return lines.map((line) => {
    if (line.kind === 'image') return imageParagraph(line, images.get(line.source));
    if (line.kind === 'table') return tableOf(line, sources);
    return textParagraph(line, sources);
  });
}

function articleDocxBlocks(input: ArticleDocxInput, body: Array<Paragraph | Table>): Array<Paragraph | Table> {
  const metaDescription = input.metaDescription ?? '';
  const focusKeyword = input.focusKeyword ?? '';
  const faq = input.faq ?? [];
  const paragraphs: Array<Paragraph | Table> = [
    new Paragraph({
      heading: HeadingLevel.TITLE,
      children: [new TextRun({ text: input.title, bold: true, size: 32, color: darkBlue })],
      spacing: spacing(0, 200),
    }),
  ];
  if (metaDescription || focusKeyword) {
    paragraphs.push(
      new Paragraph({
        children: [new TextRun({ text: 'THÔNG TIN ON-PAGE SEO', bold: true, size: 20, color: blue })],
        spacing: spacing(100, 100),
      }),
    );
  }
  if (focusKeyword) {
    paragraphs.push(
      new Paragraph({
        children: [
          new TextRun({ text: '• Từ khóa chính (Focus Keyword): ', bold: true, size: 20 }),
          new TextRun({ text: focusKeyword, size: 20, italics: true }),
        ],
        spacing: spacing(0, 60),
      }),
    );
  }
  if (metaDescription) {
    paragraphs.push(
      new Paragraph({
        children: [
          new TextRun({ text: '• Thẻ Meta Description: ', bold: true, size: 20 }),
          new TextRun({ text: metaDescription, size: 20 }),
        ],
        spacing: spacing(0, 200),
      }),
    );
  }
  paragraphs.push(...body);
  if (faq.length > 0) {
    paragraphs.push(
      new Paragraph({
        heading: HeadingLevel.HEADING_2,
        children: [new TextRun({ text: 'Câu Hỏi Thường Gặp (FAQ)', bold: true, size: 24, color: blue })],
        spacing: spacing(240, 120),
      }),
    );
    for (const item of faq) {
      paragraphs.push(
        new Paragraph({
          children: [new TextRun({ text: `Q: ${item.question}`, bold: true, size: 21, color: '1E293B' })],
          spacing: spacing(80, 40),
        }),
        new Paragraph({
          children: [new TextRun({ text: `A: ${item.answer}`, size: 21, color: '334155' })],
          spacing: spacing(0, 100),
        }),
      );
    }
  }
  return paragraphs;
}

export async function buildArticleDocx(input: ArticleDocxInput, sources: DocxSources = {}): Promise<ArticleDocx> {
  const lines = docxBodyLines(input.content);
  const images = await loadImages(lines, sources);
  const document = new Document({
    numbering: numberingOf(lines),
    sections: [{ children: articleDocxBlocks(input, bodyBlocks(lines, images, sources)) }],
  });
  let missingImages = 0;
  for (const line of lines) if (line.kind === 'image' && !images.get(line.source)) missingImages += 1;
  // Bytes first: the same call then works in the browser and under Node.
  const bytes = await Packer.toArrayBuffer(document);
  return { file: new Blob([bytes], { type: docxMediaType }), missingImages };
}
