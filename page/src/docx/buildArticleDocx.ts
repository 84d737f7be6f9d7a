// The Word document of one article: its title, the on-page SEO facts, the body
// line by line and the outline's FAQ. Styles, font and bullet definitions are
// the writer's defaults; only paragraph and run formatting and the numbered
// lists' "1." level are fixed here.
import { AlignmentType, BorderStyle, Document, HeadingLevel, LevelFormat, Packer, Paragraph, TextRun } from 'docx';
import { docxBodyLines, docxInlineRuns, type DocxLine, type FaqItem } from '../engine';

export const docxMediaType = 'application/vnd.openxmlformats-officedocument.wordprocessingml.document';

export interface ArticleDocxInput {
  title: string;
  metaDescription?: string;
  focusKeyword?: string;
  content: string;
  faq?: readonly FaqItem[];
}

const darkBlue = '1E3A8A';
const blue = '2563EB';

const spacing = (before: number, after: number) => ({ before, after });

const numberedList = 'numbered-list';
const numbering = {
  config: [
    {
      reference: numberedList,
      levels: [
        {
          level: 0,
          format: LevelFormat.DECIMAL,
          text: '%1.',
          alignment: AlignmentType.START,
          style: { paragraph: { indent: { left: 720, hanging: 360 } } },
        },
      ],
    },
  ],
};

function inlineRuns(text: string, italics?: true): TextRun[] {
  return docxInlineRuns(text).map((run) => new TextRun({ text: run.text, bold: run.bold || undefined, italics, size: 21 }));
}

function bodyParagraph(line: DocxLine): Paragraph {
  switch (line.kind) {
    case 'heading1':
      return new Paragraph({
        heading: HeadingLevel.HEADING_1,
        children: [new TextRun({ text: line.text, bold: true, size: 28, color: darkBlue })],
        spacing: spacing(240, 120),
      });
    case 'heading2':
      return new Paragraph({
        heading: HeadingLevel.HEADING_2,
        children: [new TextRun({ text: line.text, bold: true, size: 24, color: blue })],
        spacing: spacing(200, 100),
      });
    case 'heading3':
      return new Paragraph({
        heading: HeadingLevel.HEADING_3,
        children: [new TextRun({ text: line.text, bold: true, size: 22, color: '0F172A' })],
        spacing: spacing(160, 80),
      });
    case 'bullet':
      return new Paragraph({ bullet: { level: 0 }, children: inlineRuns(line.text), spacing: spacing(0, 60) });
    case 'numbered':
      // One instance per list: each starts again at 1.
      return new Paragraph({
        numbering: { reference: numberedList, level: 0, instance: line.list ?? 0 },
        children: inlineRuns(line.text),
        spacing: spacing(0, 60),
      });
    case 'quote':
      return new Paragraph({
        children: inlineRuns(line.text, true),
        indent: { left: 567 },
        border: { left: { style: BorderStyle.SINGLE, size: 18, color: blue, space: 8 } },
        spacing: spacing(0, 120),
      });
    case 'normal':
      return new Paragraph({ style: 'Normal', children: inlineRuns(line.text), spacing: spacing(0, 120) });
  }
}

function articleDocxParagraphs(input: ArticleDocxInput): Paragraph[] {
  const metaDescription = input.metaDescription ?? '';
  const focusKeyword = input.focusKeyword ?? '';
  const faq = input.faq ?? [];
  const paragraphs = [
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
  paragraphs.push(...docxBodyLines(input.content).map(bodyParagraph));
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

export async function buildArticleDocx(input: ArticleDocxInput): Promise<Blob> {
  const document = new Document({ numbering, sections: [{ children: articleDocxParagraphs(input) }] });
  // Bytes first: the same call then works in the browser and under Node.
  const bytes = await Packer.toArrayBuffer(document);
  return new Blob([bytes], { type: docxMediaType });
}
