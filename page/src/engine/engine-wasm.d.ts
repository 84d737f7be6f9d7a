// Shape of the Emscripten module built from core/wasm/bindings.cpp. Only
// page/src/engine/index.ts imports it.
//
// Texts cross exactly, as UTF-16 code units. In: a string is written as UTF-8 into
// inputBuffer(bytes) with TextEncoder.encodeInto and named by its byte count (runText,
// countText, scoreArticle); these answer null (countText -1) when the decoded input
// holds a U+FFFD, which may have been an unpaired surrogate, and the string then goes
// as a plain string argument (the *Exact functions), which embind copies unit by unit.
// Out: text results are views (Uint8Array) of the result's UTF-16 bytes, decoded with
// TextDecoder("utf-16le"), or unit by unit when lastResultWasIllFormed() is true.
// Views are valid until the next call. Lists and records are JSON text.
export interface QuilloraEngineModule {
  lastResultWasIllFormed(): boolean;
  inputBuffer(bytes: number): Uint8Array;
  // {"text": {name: id}, "count": {name: id}} for runText and countText.
  functionIds(): string;
  runText(id: number, usedBytes: number): Uint8Array | null;
  runTextExact(id: number, text: string): Uint8Array;
  countText(id: number, usedBytes: number): number;
  countTextExact(id: number, text: string): number;
  readingTimeMinutes(words: number): number;
  redactSecrets(text: string, secretsJson: string): Uint8Array;

  scoreArticle(title: string, metaDescription: string, focusKeyword: string, lsiJson: string, contentBytes: number): Uint8Array | null;
  scoreArticleExact(title: string, metaDescription: string, focusKeyword: string, lsiJson: string, content: string): Uint8Array;
  // Scores the text the previous call returned, which stays in the engine.
  scoreArticleFromLastResult(title: string, metaDescription: string, focusKeyword: string, lsiJson: string): Uint8Array;
  analyzeKeyword(content: string, focusKeyword: string, lsiJson: string): Uint8Array;
  scoreBand(totalScore: number): string;
  normalizeOutline(valueJson: string): Uint8Array;

  buildOutlinePrompt(focusKeyword: string, targetKeywordsJson: string, tone: string, targetAudience: string): Uint8Array;
  buildSectionPrompt(inputJson: string, wordCount: number): Uint8Array;
  buildSectionPartPrompt(inputJson: string, part: number, previousAnswer: string): Uint8Array;
  joinSectionParts(answersJson: string): Uint8Array;
  sectionSystemInstruction(): Uint8Array;
  buildRewritePrompt(originalContent: string, focusKeyword: string, tone: string): Uint8Array;
  buildVideoScriptPrompt(originalContent: string, focusKeyword: string, durationSeconds: number): Uint8Array;
  buildSocialPostPrompt(originalContent: string, focusKeyword: string, platform: string): Uint8Array;
  buildEmailPrompt(originalContent: string, focusKeyword: string): Uint8Array;
}

declare const createQuilloraEngine: () => Promise<QuilloraEngineModule> | QuilloraEngineModule;
export default createQuilloraEngine;
