// Shape of the Emscripten module built from core/wasm/bindings.cpp. Only
// page/src/engine/index.ts imports it.
//
// Texts cross exactly, as UTF-16 code units. In: long texts are written unit by unit
// into inputBuffer(units) and named by their count (runText, countText, scoreArticle);
// short ones are plain string arguments. Out: text results are views (Uint8Array) of
// the result's UTF-16 bytes, decoded with TextDecoder("utf-16le"), or unit by unit
// when lastResultWasIllFormed() is true. Views are valid until the next call. Lists
// and records are JSON text.
export interface QuilloraEngineModule {
  lastResultWasIllFormed(): boolean;
  inputBuffer(units: number): Uint16Array;
  // {"text": {name: id}, "count": {name: id}} for runText and countText.
  functionIds(): string;
  runText(id: number, usedUnits: number): Uint8Array;
  countText(id: number, usedUnits: number): number;
  // The Markdown of one top-level block of the editor's HTML, or null where only
  // the whole document's conversion (runText htmlToMarkdown) answers.
  blockHtmlToMarkdown(usedUnits: number): Uint8Array | null;
  readingTimeMinutes(words: number): number;
  redactSecrets(text: string, secretsJson: string): Uint8Array;

  scoreArticle(
    title: string,
    metaDescription: string,
    focusKeyword: string,
    lsiJson: string,
    siteAddress: string,
    contentUnits: number,
  ): Uint8Array;
  suggestInternalLinks(siteAddress: string, othersJson: string, bodyUnits: number): Uint8Array;
  insertInternalLink(start: number, length: number, address: string, bodyUnits: number): Uint8Array;
  unifyKeywordSpelling(keyword: string, bodyUnits: number): Uint8Array;
  analyzeKeyword(content: string, focusKeyword: string, lsiJson: string): Uint8Array;
  scoreBand(totalScore: number): string;
  normalizeOutline(valueJson: string): Uint8Array;
  isAllowedLinkTarget(target: string): boolean;

  buildOutlinePrompt(focusKeyword: string, targetKeywordsJson: string, tone: string, targetAudience: string): Uint8Array;
  buildSectionPrompt(inputJson: string, wordCount: number): Uint8Array;
  buildSectionPartPrompt(inputJson: string, part: number, previousAnswer: string): Uint8Array;
  joinSectionParts(answersJson: string): Uint8Array;
  buildRewritePrompt(originalContent: string, focusKeyword: string, tone: string): Uint8Array;
  buildVideoScriptPrompt(originalContent: string, focusKeyword: string, durationSeconds: number): Uint8Array;
  buildSocialPostPrompt(originalContent: string, focusKeyword: string, platform: string): Uint8Array;
  buildEmailPrompt(originalContent: string, focusKeyword: string): Uint8Array;

  // Publishing (core/wasm/publish_bindings.cpp): records as JSON text. publishStep reads
  // the operation's input JSON from the input buffer; it starts the operation when stage
  // is "" and otherwise continues it with the reply.
  publishStep(inputUnits: number, stage: string, replyJson: string): Uint8Array;
  webhookHeaders(connectionJson: string): Uint8Array;
  basicCredentials(username: string, applicationPassword: string): Uint8Array;
  normalizeShopDomain(shopDomain: string): Uint8Array;
  haravanApiBase(shopDomain: string): Uint8Array;
  wordPressBaseAddress(siteUrl: string): Uint8Array;
  // The Markdown in the input buffer written over the post's markup as it was read.
  toWordPressBlocksOver(markdownUnits: number, original: string): Uint8Array;
}

declare const createQuilloraEngine: () => Promise<QuilloraEngineModule> | QuilloraEngineModule;
export default createQuilloraEngine;
