// The page's only door to the C++ content engine (WebAssembly, core/wasm/bindings.cpp).
// Call loadEngine() once at start; every function is synchronous after that. Texts are
// UTF-16 code units exactly as JavaScript has them, unpaired surrogates included.
import createQuilloraEngine, { type QuilloraEngineModule } from '@quillora/engine-wasm';
import type {
  ArticleOutline,
  DocxLine,
  DocxRun,
  EmailNewsletter,
  KeywordAnalysis,
  RewriteStyle,
  ScoreBand,
  SectionInput,
  SeoScoreInput,
  SeoScoreResult,
  SocialPlatform,
  SocialPost,
  VideoScript,
} from './types';

export type * from './types';

let engine: QuilloraEngineModule | null = null;
let loading: Promise<void> | null = null;

export function loadEngine(): Promise<void> {
  // With synchronous compilation (the page's security policy refuses the async path)
  // the factory hands back the module itself rather than a promise.
  loading ??= Promise.resolve(createQuilloraEngine()).then((module) => {
    engine = module;
  });
  return loading;
}

function loaded(): QuilloraEngineModule {
  if (!engine) throw new Error('Công cụ xử lý nội dung chưa được nạp.');
  return engine;
}

const decodeChunk = 8192;

// The decoder of the way back turns an unpaired surrogate into U+FFFD; such a result
// is read again from its code units. Well-formed results (the usual case) pass as they are.
function exact(module: QuilloraEngineModule, result: string): string {
  if (!result.includes('\uFFFD') || !module.lastResultWasIllFormed()) return result;
  const units = module.lastResultUnits();
  let text = '';
  for (let start = 0; start < units.length; start += decodeChunk) {
    text += String.fromCharCode(...units.subarray(start, start + decodeChunk));
  }
  return text;
}

function text(call: (module: QuilloraEngineModule) => string): string {
  const module = loaded();
  return exact(module, call(module));
}

function record<T>(call: (module: QuilloraEngineModule) => string): T {
  return JSON.parse(text(call)) as T;
}

// --- Part 4.4 -----------------------------------------------------------------------
export const escapeHtml = (value: string): string => text((m) => m.escapeHtml(value));
export const decodeHtmlEntities = (value: string): string => text((m) => m.decodeHtmlEntities(value));
export const markdownToHtml = (markdown: string): string => text((m) => m.markdownToHtml(markdown));
export const renderInlineMarkdown = (line: string): string => text((m) => m.renderInlineMarkdown(line));
export const htmlToMarkdown = (html: string): string => text((m) => m.htmlToMarkdown(html));
export const inlineHtmlToMarkdown = (fragment: string): string => text((m) => m.inlineHtmlToMarkdown(fragment));

// --- Part 5.1 -----------------------------------------------------------------------
export const scoreArticle = (input: SeoScoreInput): SeoScoreResult =>
  record((m) =>
    m.scoreArticle(input.title, input.metaDescription, input.focusKeyword, JSON.stringify(input.lsiKeywords), input.content),
  );
export const analyzeKeyword = (content: string, focusKeyword: string, lsiKeywords: readonly string[]): KeywordAnalysis =>
  record((m) => m.analyzeKeyword(content, focusKeyword, JSON.stringify(lsiKeywords)));
export const stripMarkdown = (content: string): string => text((m) => m.stripMarkdown(content));
export const countWords = (value: string): number => loaded().countWords(value);
export const scoreBand = (totalScore: number): ScoreBand => loaded().scoreBand(totalScore) as ScoreBand;
// The Unicode default lower-case mapping the scorer uses (as toLowerCase, from the engine's table).
export const lowerCase = (value: string): string => text((m) => m.lowerCase(value));

// --- Part 6.1 -----------------------------------------------------------------------
export const toWordPressBlocks = (markdown: string): string => text((m) => m.toWordPressBlocks(markdown));
export const escapeWpText = (value: string): string => text((m) => m.escapeWpText(value));
export const renderWpInline = (value: string): string => text((m) => m.renderWpInline(value));

// --- Part 3.3 -----------------------------------------------------------------------
export const sectionSystemInstruction =
  'Trả lời trực tiếp bằng nội dung hoàn chỉnh. Không giải thích cách viết, không thêm tiêu đề. Viết ngắn gọn theo dung lượng được yêu cầu.';

export const buildOutlinePrompt = (
  focusKeyword: string,
  targetKeywords: readonly string[],
  tone: string,
  targetAudience: string,
): string => text((m) => m.buildOutlinePrompt(focusKeyword, JSON.stringify(targetKeywords), tone, targetAudience));
export const buildSectionPrompt = (input: SectionInput, wordCount: number): string =>
  text((m) => m.buildSectionPrompt(JSON.stringify(input), wordCount));
// The relay's writeSection in three parts: the prompt of part 1, 2 or 3, given the
// answer to the part before (ignored for part 1). Options: maxOutputTokens 1024 and
// sectionSystemInstruction.
export const buildSectionPartPrompt = (input: SectionInput, part: number, previousAnswer: string): string =>
  text((m) => m.buildSectionPartPrompt(JSON.stringify(input), part, previousAnswer));
export const joinSectionParts = (answers: readonly string[]): string =>
  text((m) => m.joinSectionParts(JSON.stringify(answers)));
export const stripLeadingHeading = (value: string): string => text((m) => m.stripLeadingHeading(value));
export const parseOutlineResponse = (answer: string): ArticleOutline => record((m) => m.parseOutlineResponse(answer));
export const repairTruncatedJson = (value: string): string => text((m) => m.repairTruncatedJson(value));
export const salvageOutlineFields = (answer: string): ArticleOutline => record((m) => m.salvageOutlineFields(answer));
// Throws where Part 3.3's normaliser throws (a null root or element).
export function normalizeOutline(value: unknown): ArticleOutline {
  const json = JSON.stringify(value === undefined ? null : value);
  const outline = record<ArticleOutline | null>((m) => m.normalizeOutline(json));
  if (!outline) throw new Error('Dàn ý AI không đúng cấu trúc.');
  return outline;
}

// --- Part 7.1 -----------------------------------------------------------------------
export const buildRewritePrompt = (originalContent: string, focusKeyword: string, tone: RewriteStyle): string =>
  text((m) => m.buildRewritePrompt(originalContent, focusKeyword, tone));
export const buildVideoScriptPrompt = (originalContent: string, focusKeyword: string, durationSeconds: number): string =>
  text((m) => m.buildVideoScriptPrompt(originalContent, focusKeyword, durationSeconds));
export const buildSocialPostPrompt = (originalContent: string, focusKeyword: string, platform: SocialPlatform): string =>
  text((m) => m.buildSocialPostPrompt(originalContent, focusKeyword, platform));
export const buildEmailPrompt = (originalContent: string, focusKeyword: string): string =>
  text((m) => m.buildEmailPrompt(originalContent, focusKeyword));
export const extractJsonBlock = (answer: string): string => text((m) => m.extractJsonBlock(answer));
export const parseVideoScript = (answer: string): VideoScript => record((m) => m.parseVideoScript(answer));
export const parseSocialPost = (answer: string): SocialPost => record((m) => m.parseSocialPost(answer));
export const parseEmailNewsletter = (answer: string): EmailNewsletter => record((m) => m.parseEmailNewsletter(answer));

// --- Part 2.1 -----------------------------------------------------------------------
export const redactSecrets = (value: string, secrets: ReadonlyArray<string | null | undefined>): string =>
  text((m) => m.redactSecrets(value, JSON.stringify(secrets.filter((secret): secret is string => !!secret))));

// --- counts and names of Parts 4.5, 4.6, 6.3, 7.2 ---------------------------------------
export const countListWords = (body: string): number => loaded().countListWords(body);
export const countEditorWords = (body: string): number => loaded().countEditorWords(body);
export const readingTimeMinutes = (words: number): number => loaded().readingTimeMinutes(words);
export const countPublishWords = (body: string): number => loaded().countPublishWords(body);
export const countRewriteWords = (value: string): number => loaded().countRewriteWords(value);
export const wordExportFileName = (title: string): string => text((m) => m.wordExportFileName(title));
export const docxInlineRuns = (value: string): DocxRun[] => record((m) => m.docxInlineRuns(value));
export const docxBodyLines = (body: string): DocxLine[] => record((m) => m.docxBodyLines(body));
