// The page's only door to the C++ content engine (WebAssembly, core/wasm/bindings.cpp).
// Call loadEngine() once at start; every function is synchronous after that. Texts are
// UTF-16 code units exactly as JavaScript has them, unpaired surrogates included.
import createQuilloraEngine, { type QuilloraEngineModule } from '@quillora/engine-wasm';
import { MessageError } from '../i18n/messages';
import type {
  ArticleOutline,
  DocxLine,
  DocxRun,
  EmailNewsletter,
  KeywordAnalysis,
  LibraryArticle,
  LinkSuggestion,
  PublishInput,
  PublishReply,
  PublishStep,
  WebhookConnection,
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

interface Loaded {
  module: QuilloraEngineModule;
  textIds: Record<string, number>;
  countIds: Record<string, number>;
}

let engine: Loaded | null = null;
let loading: Promise<void> | null = null;

export function loadEngine(): Promise<void> {
  // With synchronous compilation (the page's security policy refuses the async path)
  // the factory hands back the module itself rather than a promise.
  loading ??= Promise.resolve(createQuilloraEngine()).then((module) => {
    const ids = JSON.parse(module.functionIds()) as { text: Record<string, number>; count: Record<string, number> };
    engine = { module, textIds: ids.text, countIds: ids.count };
  });
  return loading;
}

function loaded(): Loaded {
  if (!engine) throw new MessageError('engine.notLoaded');
  return engine;
}

const utf16 = new TextDecoder('utf-16le');
const decodeChunk = 8192;
const wellFormedChunk = 16384;

// The text the input buffer holds; only send() writes there.
let inBuffer: string | null = null;

// Writes the text's UTF-16 units straight into the engine's input buffer and gives
// their count. Exact for any string, unpaired surrogates included, and faster than a
// round trip through UTF-8: a plain loop has no branch on the letters, which in
// Vietnamese text change width every few units.
function send(module: QuilloraEngineModule, value: string): number {
  const length = value.length;
  // Still there: the footer's count and the score read the same body in turn.
  if (value === inBuffer) return length;
  inBuffer = value;
  const units = module.inputBuffer(length);
  let i = 0;
  for (; i + 4 <= length; i += 4) {
    units[i] = value.charCodeAt(i);
    units[i + 1] = value.charCodeAt(i + 1);
    units[i + 2] = value.charCodeAt(i + 2);
    units[i + 3] = value.charCodeAt(i + 3);
  }
  for (; i < length; i += 1) units[i] = value.charCodeAt(i);
  return length;
}

function receive(module: QuilloraEngineModule, bytes: Uint8Array): string {
  const units = new Uint16Array(bytes.buffer, bytes.byteOffset, bytes.length / 2);
  if (!module.lastResultWasIllFormed()) return decodeWellFormed(bytes, units);
  let text = '';
  for (let start = 0; start < units.length; start += decodeChunk) {
    text += String.fromCharCode(...units.subarray(start, start + decodeChunk));
  }
  return text;
}

// Long texts are decoded in pieces and joined: one string of over 64K units is a large
// object for the JavaScript heap and takes several times longer to make than its pieces.
// A piece never ends between the two halves of a surrogate pair.
function decodeWellFormed(bytes: Uint8Array, units: Uint16Array): string {
  if (units.length <= wellFormedChunk) return utf16.decode(bytes);
  let text = '';
  for (let start = 0; start < units.length;) {
    let end = Math.min(units.length, start + wellFormedChunk);
    if (end < units.length && (units[end - 1]! & 0xfc00) === 0xd800) end -= 1;
    text += utf16.decode(bytes.subarray(start * 2, end * 2));
    start = end;
  }
  return text;
}

function text(call: (module: QuilloraEngineModule) => Uint8Array): string {
  const { module } = loaded();
  return receive(module, call(module));
}

function record<T>(call: (module: QuilloraEngineModule) => Uint8Array): T {
  return JSON.parse(text(call)) as T;
}

function runText(name: string, value: string): string {
  const { module, textIds } = loaded();
  const id = textIds[name]!;
  return receive(module, module.runText(id, send(module, value)));
}

function runRecord<T>(name: string, value: string): T {
  return JSON.parse(runText(name, value)) as T;
}

function countText(name: string, value: string): number {
  const { module, countIds } = loaded();
  const id = countIds[name]!;
  return module.countText(id, send(module, value));
}

// --- Markdown and HTML -------------------------------------------------------------------
export const escapeHtml = (value: string): string => runText('escapeHtml', value);
export const decodeHtmlEntities = (value: string): string => runText('decodeHtmlEntities', value);
export const markdownToHtml = (markdown: string): string => runText('markdownToHtml', markdown);
export const renderInlineMarkdown = (line: string): string => runText('renderInlineMarkdown', line);
export const htmlToMarkdown = (html: string): string => runText('htmlToMarkdown', html);
// The Markdown of one top-level block of the editor's HTML as it stands in the whole
// document's, untrimmed: the blocks' joined Markdown, trimmed, is htmlToMarkdown of
// their joined HTML. Null for a block that needs the whole document's conversion.
export function blockHtmlToMarkdown(html: string): string | null {
  const { module } = loaded();
  const bytes = module.blockHtmlToMarkdown(send(module, html));
  return bytes === null ? null : receive(module, bytes);
}
// Whether the Markdown reader makes a link of this target (the others stay text).
export const isAllowedLinkTarget = (target: string): boolean => loaded().module.isAllowedLinkTarget(target);
export const inlineHtmlToMarkdown = (fragment: string): string => runText('inlineHtmlToMarkdown', fragment);

// --- SEO score --------------------------------------------------------------------------
export function scoreArticle(input: SeoScoreInput): SeoScoreResult {
  return record((m) => {
    const lsi = JSON.stringify(input.lsiKeywords);
    const site = input.siteAddress ?? '';
    return m.scoreArticle(input.title, input.metaDescription, input.focusKeyword, lsi, site, send(m, input.content));
  });
}
// Up to five other articles whose keyword the body holds unlinked; reads the whole
// library, so it is kept off the keystroke path.
export function suggestInternalLinks(body: string, siteAddress: string, others: readonly LibraryArticle[]): LinkSuggestion[] {
  return record((m) => {
    const library = JSON.stringify(others);
    return m.suggestInternalLinks(siteAddress, library, send(m, body));
  });
}
// The body with that occurrence linked to the address; unchanged when either is unusable.
export const insertInternalLink = (body: string, occurrence: { start: number; length: number }, address: string): string =>
  text((m) => m.insertInternalLink(occurrence.start, occurrence.length, address, send(m, body)));
// The body with every occurrence of the keyword in the keyword's own spelling, each keeping its capitals.
export const unifyKeywordSpelling = (body: string, focusKeyword: string): string =>
  text((m) => m.unifyKeywordSpelling(focusKeyword, send(m, body)));
export const analyzeKeyword = (content: string, focusKeyword: string, lsiKeywords: readonly string[]): KeywordAnalysis =>
  record((m) => m.analyzeKeyword(content, focusKeyword, JSON.stringify(lsiKeywords)));
export const stripMarkdown = (content: string): string => runText('stripMarkdown', content);
export const countWords = (value: string): number => countText('countWords', value);
export const scoreBand = (totalScore: number): ScoreBand => loaded().module.scoreBand(totalScore) as ScoreBand;
// The Unicode default lower-case mapping the scorer uses (as toLowerCase, from the engine's table).
export const lowerCase = (value: string): string => runText('lowerCase', value);
// A title's address slug: no diacritics, "đ" as "d", words joined by "-", at most 75 characters.
export const vietnameseSlug = (title: string): string => runText('vietnameseSlug', title);

// --- WordPress blocks -------------------------------------------------------------------
export const toWordPressBlocks = (markdown: string): string => runText('toWordPressBlocks', markdown);
export const escapeWpText = (value: string): string => runText('escapeWpText', value);
export const renderWpInline = (value: string): string => runText('renderWpInline', value);
// A post's markup (blocks or classic HTML) as the article's Markdown: what the Markdown
// cannot hold is kept whole as an opaque block's line ("{{wp-block NAME PAYLOAD}}").
export const wordPressToMarkdown = (content: string): string => runText('wordPressToMarkdown', content);
// The Markdown written over the post's markup as it was read: untouched blocks keep their markup byte for byte.
export const toWordPressBlocksOver = (markdown: string, original: string): string =>
  text((m) => m.toWordPressBlocksOver(send(m, markdown), original));

// --- article prompts -------------------------------------------------------------------
export const sectionSystemInstruction: string = __QUILLORA_SHARED__.sectionSystemInstruction;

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
export const joinSectionParts = (answers: readonly string[]): string => text((m) => m.joinSectionParts(JSON.stringify(answers)));
export const stripLeadingHeading = (value: string): string => runText('stripLeadingHeading', value);
export const parseOutlineResponse = (answer: string): ArticleOutline => runRecord('parseOutlineResponse', answer);
export const repairTruncatedJson = (value: string): string => runText('repairTruncatedJson', value);
export const salvageOutlineFields = (answer: string): ArticleOutline => runRecord('salvageOutlineFields', answer);
// Throws where the outline normaliser throws (a null root or element).
export function normalizeOutline(value: unknown): ArticleOutline {
  const json = JSON.stringify(value === undefined ? null : value);
  const outline = record<ArticleOutline | null>((m) => m.normalizeOutline(json));
  if (!outline) throw new MessageError('answers.outlineShape');
  return outline;
}

// --- channel scripts -------------------------------------------------------------------
export const buildRewritePrompt = (originalContent: string, focusKeyword: string, tone: RewriteStyle): string =>
  text((m) => m.buildRewritePrompt(originalContent, focusKeyword, tone));
export const buildVideoScriptPrompt = (originalContent: string, focusKeyword: string, durationSeconds: number): string =>
  text((m) => m.buildVideoScriptPrompt(originalContent, focusKeyword, durationSeconds));
export const buildSocialPostPrompt = (originalContent: string, focusKeyword: string, platform: SocialPlatform): string =>
  text((m) => m.buildSocialPostPrompt(originalContent, focusKeyword, platform));
export const buildEmailPrompt = (originalContent: string, focusKeyword: string): string =>
  text((m) => m.buildEmailPrompt(originalContent, focusKeyword));
export const extractJsonBlock = (answer: string): string => runText('extractJsonBlock', answer);
export const parseVideoScript = (answer: string): VideoScript => runRecord('parseVideoScript', answer);
export const parseSocialPost = (answer: string): SocialPost => runRecord('parseSocialPost', answer);
export const parseEmailNewsletter = (answer: string): EmailNewsletter => runRecord('parseEmailNewsletter', answer);

// --- redaction ------------------------------------------------------------------------
export const redactSecrets = (value: string, secrets: ReadonlyArray<string | null | undefined>): string =>
  text((m) => m.redactSecrets(value, JSON.stringify(secrets.filter((secret): secret is string => !!secret))));

// --- publishing ------------------------------------------------------------------------
// The page sends each request of a step and hands its reply back, until a result or an error.
// The input (the whole article) goes through the input buffer, which keeps it for the
// continuing steps.
const publishStep = (input: PublishInput, stage: string, reply: string): PublishStep =>
  record((m) => m.publishStep(send(m, JSON.stringify(input)), stage, reply));
export const startPublish = (input: PublishInput): PublishStep => publishStep(input, '', '');
export const continuePublish = (input: PublishInput, stage: string, reply: PublishReply): PublishStep =>
  publishStep(input, stage, JSON.stringify(reply));
export const webhookHeaders = (connection: WebhookConnection): [string, string][] =>
  record((m) => m.webhookHeaders(JSON.stringify(connection)));
// Base64 of the Latin-1 bytes of "user:password" (white space removed); null beyond U+00FF.
export const basicCredentials = (username: string, applicationPassword: string): string | null =>
  record((m) => m.basicCredentials(username, applicationPassword));
export const normalizeShopDomain = (shopDomain: string): string => text((m) => m.normalizeShopDomain(shopDomain));
export const haravanApiBase = (shopDomain: string): string => text((m) => m.haravanApiBase(shopDomain));
export const wordPressBaseAddress = (siteUrl: string): string => text((m) => m.wordPressBaseAddress(siteUrl));

// --- counts and names ---------------------------------------------------------
export const countListWords = (body: string): number => countText('countListWords', body);
export const countEditorWords = (body: string): number => countText('countEditorWords', body);
export const readingTimeMinutes = (words: number): number => loaded().module.readingTimeMinutes(words);
export const countPublishWords = (body: string): number => countText('countPublishWords', body);
export const countRewriteWords = (value: string): number => countText('countRewriteWords', value);
export const wordExportFileName = (title: string): string => runText('wordExportFileName', title);
export const docxInlineRuns = (value: string): DocxRun[] => runRecord('docxInlineRuns', value);
export const docxBodyLines = (body: string): DocxLine[] => runRecord('docxBodyLines', body);
