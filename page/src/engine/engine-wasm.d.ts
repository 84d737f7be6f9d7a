// Shape of the Emscripten module built from core/wasm/bindings.cpp. Only
// page/src/engine/index.ts imports it.
//
// Strings go in as UTF-16 code units exactly (embind's std::u16string). Results come
// back through TextDecoder, which replaces an unpaired surrogate by U+FFFD; when the
// last result held one, lastResultWasIllFormed() is true and lastResultUnits() views
// its exact code units (valid until the next call). Lists and records are JSON text.
export interface QuilloraEngineModule {
  lastResultWasIllFormed(): boolean;
  lastResultUnits(): Uint16Array;

  escapeHtml(text: string): string;
  decodeHtmlEntities(text: string): string;
  markdownToHtml(markdown: string): string;
  renderInlineMarkdown(line: string): string;
  htmlToMarkdown(html: string): string;
  inlineHtmlToMarkdown(fragment: string): string;
  toWordPressBlocks(markdown: string): string;
  escapeWpText(text: string): string;
  renderWpInline(text: string): string;
  stripMarkdown(content: string): string;
  lowerCase(text: string): string;
  stripLeadingHeading(text: string): string;
  repairTruncatedJson(text: string): string;
  extractJsonBlock(answer: string): string;
  wordExportFileName(title: string): string;
  redactSecrets(text: string, secretsJson: string): string;

  countWords(text: string): number;
  countListWords(body: string): number;
  countEditorWords(body: string): number;
  countPublishWords(body: string): number;
  countRewriteWords(text: string): number;
  readingTimeMinutes(words: number): number;

  scoreArticle(title: string, metaDescription: string, focusKeyword: string, lsiJson: string, content: string): string;
  analyzeKeyword(content: string, focusKeyword: string, lsiJson: string): string;
  scoreBand(totalScore: number): string;
  parseOutlineResponse(answer: string): string;
  salvageOutlineFields(answer: string): string;
  normalizeOutline(valueJson: string): string;
  parseVideoScript(answer: string): string;
  parseSocialPost(answer: string): string;
  parseEmailNewsletter(answer: string): string;
  docxInlineRuns(text: string): string;
  docxBodyLines(body: string): string;

  buildOutlinePrompt(focusKeyword: string, targetKeywordsJson: string, tone: string, targetAudience: string): string;
  buildSectionPrompt(inputJson: string, wordCount: number): string;
  buildSectionPartPrompt(inputJson: string, part: number, previousAnswer: string): string;
  joinSectionParts(answersJson: string): string;
  sectionSystemInstruction(): string;
  buildRewritePrompt(originalContent: string, focusKeyword: string, tone: string): string;
  buildVideoScriptPrompt(originalContent: string, focusKeyword: string, durationSeconds: number): string;
  buildSocialPostPrompt(originalContent: string, focusKeyword: string, platform: string): string;
  buildEmailPrompt(originalContent: string, focusKeyword: string): string;
}

declare const createQuilloraEngine: () => Promise<QuilloraEngineModule> | QuilloraEngineModule;
export default createQuilloraEngine;
