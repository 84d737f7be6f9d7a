// Plain records of the engine's functions. Field names are those of the Parts; they
// match the saved-data records of workspace/model/types.ts structurally.

import type { MessageCode } from '../i18n/messages';

// What the engine tells the user: a code of the catalogue (assets/messages/) with its
// parameters as strings. Screens show it in the interface language with formatMessage
// (i18n/messages.ts), whose Message it is.
export interface EngineMessage<Code extends MessageCode = MessageCode> {
  code: Code;
  params?: Record<string, string>;
}
export type SeoMessage = EngineMessage<Extract<MessageCode, `seo.${string}`>>;

export interface SeoScoreInput {
  title: string;
  metaDescription: string;
  focusKeyword: string;
  lsiKeywords: readonly string[];
  content: string;
  // The saved WordPress connection's site address: links to its host are internal.
  siteAddress?: string;
}

export type SeoRuleId =
  | 'TITLE_KEYWORD'
  | 'META_LENGTH'
  | 'FIRST_100_WORDS'
  | 'KEYWORD_DENSITY'
  | 'HEADING_H1'
  | 'HEADING_H2_KEYWORD'
  | 'CONTENT_LENGTH'
  | 'FAQ_SECTION'
  | 'LSI_COVERAGE';

export interface SeoCheckItem {
  id: SeoRuleId;
  title: SeoMessage;
  passed: boolean;
  weight: number;
  points: number;
  feedback: SeoMessage;
}

export type SeoAdviceId = 'INTERNAL_LINK' | 'EXTERNAL_LINK' | 'IMAGE_ALT' | 'IMAGE_ALT_KEYWORD';

// Advice beside the checklist, outside the total: an image advice does not apply to an
// article without images.
export interface SeoAdvice {
  id: SeoAdviceId;
  title: SeoMessage;
  status: 'passed' | 'failed' | 'notApplicable';
  feedback: SeoMessage;
}

export interface SeoScoreResult {
  totalScore: number;
  checklist: SeoCheckItem[];
  // The links and images group.
  advice: SeoAdvice[];
  // Only when the body writes the focus keyword in more than one accepted spelling.
  keywordSpellings?: KeywordSpelling[];
}

// One spelling of the focus keyword as the body writes it (lower case), with its count.
export interface KeywordSpelling {
  form: string;
  count: number;
}

// Another article of the library, for the internal link suggestions.
export interface LibraryArticle {
  id: string;
  title: string;
  focusKeyword: string;
  publishedUrl?: string;
}

// An article whose keyword stands in the body unlinked: its first such occurrence, as
// UTF-16 offsets into the body.
export interface LinkSuggestion {
  id: string;
  title: string;
  // "" when it has not been published.
  publishedUrl: string;
  start: number;
  length: number;
  text: string;
}

export type DensityStatus = 'OPTIMAL' | 'WARNING_LOW' | 'WARNING_STUFFING';

export interface KeywordAnalysis {
  totalWords: number;
  // An empty keyword counts as one occurrence.
  occurrences: number;
  // Percent, rounded to two decimals with an exact half going up.
  density: number;
  inFirst100Words: boolean;
  status: DensityStatus;
  recommendation: SeoMessage;
  // Percent, unrounded; 100 for an empty list.
  lsiCoverage: number;
  keywordSpellings?: KeywordSpelling[];
}

export type ScoreBand = 'excellent' | 'good' | 'needs-work';

export interface FaqItem {
  question: string;
  answer: string;
}

export interface OutlineSection {
  heading: string;
  level: number;
  keyPoints: string[];
}

export interface ArticleOutline {
  searchIntent: string;
  titles: string[];
  metaDescription: string;
  outline: OutlineSection[];
  faq: FaqItem[];
}

export interface SectionInput {
  focusKeyword: string;
  sectionTitle: string;
  keyPoints: readonly string[];
  tone: string;
  previousContextSummary?: string;
}

export type RewriteStyle = 'expert' | 'conversational' | 'comparison' | 'action_driven';
export type SocialPlatform = 'facebook' | 'linkedin';

// The engine reads a scene field by field: only objects become scenes, and every
// text field holds text.
export interface VideoScene {
  sceneNumber: number;
  timeRange: string;
  visualCue: string;
  voiceover: string;
  soundEffect?: string;
}

// Text fields hold the answer's strings (numbers as their text); any other kind the
// model wrote there counts as missing and takes the default.
export interface VideoScript {
  title: string;
  hook: string;
  targetDuration: string;
  scenes: VideoScene[];
  callToAction: string;
  hashtags: string[];
}

export interface SocialPost {
  platform: string;
  hook: string;
  body: string;
  callToAction: string;
  hashtags: string[];
}

export interface EmailCallToAction {
  buttonText: string;
  targetUrlHint: string;
}

export interface EmailNewsletter {
  subjectLines: string[];
  previewText: string;
  greeting: string;
  body: string;
  // Always an object: a call to action given as text becomes the button's label.
  callToAction: EmailCallToAction;
  signOff: string;
}

export interface DocxRun {
  text: string;
  bold: boolean;
  italic: boolean;
  // The link the run is part of: its target as written (site-relative paths too).
  link?: { target: string; newTab: boolean };
}

export type DocxTextKind = 'heading1' | 'heading2' | 'heading3' | 'bullet' | 'numbered' | 'quote' | 'normal';
export type DocxLineKind = DocxTextKind | 'image' | 'table';

export interface DocxTextLine {
  kind: DocxTextKind;
  // Without the line's marker; inline runs apply to all but headings.
  text: string;
  // A numbered item's list, counted from 1 in the body (a nested list is one of its own).
  list?: number;
  // A numbered item's list's first number, when it is not 1.
  start?: number;
  // 1 for a list item nested in the item before it.
  level?: number;
}

export interface DocxImageLine {
  kind: 'image';
  alt: string;
  // An https address or a local image of the project.
  source: string;
  title: string;
}

export interface DocxTableLine {
  kind: 'table';
  // Header row first, every row as wide as the widest; each cell its runs.
  rows: DocxRun[][][];
}

export type DocxLine = DocxTextLine | DocxImageLine | DocxTableLine;

// --- publishing ---------------------------------------------------------------------
export interface WordPressConnection {
  siteUrl: string;
  username: string;
  applicationPassword: string;
}

export interface HaravanConnection {
  shopDomain: string;
  accessToken: string;
  blogId?: string;
}

export interface WebhookConnection {
  webhookUrl: string;
  secretToken?: string;
  customHeaders?: Record<string, string>;
}

export interface PublishRequest {
  title: string;
  content: string;
  metaDescription?: string;
  focusKeyword?: string;
  // WordPress also "future", with dateGmt ("2027-01-02T03:04:05").
  status?: 'draft' | 'publish' | 'future' | 'private';
  tags?: string[];
  // WordPress: sent only when set.
  slug?: string;
  dateGmt?: string;
  featuredImage?: string;
  seoPlugin?: SeoPlugin | '';
  categories?: number[];
  tagIds?: number[];
  // Updating a linked post or article: its id, its last change when read (WordPress
  // modifiedGmt, Haravan updated_at), the post as read, and whether to write over a later change.
  postId?: number | string;
  modified?: string;
  opened?: RemotePost;
  overwrite?: boolean;
  // Listing posts and creating a tag.
  listStatus?: string;
  search?: string;
  page?: number;
  tagName?: string;
}

export type SeoPlugin = 'yoast' | 'rankmath';

export interface Term {
  id: number;
  name: string;
}

// A post as the site gives it to its editors: the raw texts, `content` its block markup
// and `markdown` that markup read as the article's Markdown.
export interface RemotePost {
  id?: number | string;
  title: string;
  content: string;
  markdown: string;
  excerpt: string;
  status: string;
  slug: string;
  link: string;
  dateGmt: string;
  modifiedGmt: string;
  categories: number[];
  tags: number[];
  tagTerms: Term[];
  featuredMedia: number;
  seo?: { title: string; description: string; focusKeyword: string };
}

export type PublishPlatform = 'wordpress' | 'haravan' | 'webhook';

export interface PublishResult {
  // Set for Haravan and webhook; the WordPress operations leave it to the caller.
  platform?: PublishPlatform;
  success: boolean;
  postId?: number | string;
  postUrl?: string;
  // The program's sentence by its code; what came from outside is a parameter, already redacted.
  message: EngineMessage;
  // The reading operations' answers: a page of posts, one post, the site's terms, plugin and time zone.
  posts?: RemotePost[];
  totalPages?: number;
  post?: RemotePost;
  terms?: Term[];
  seoPlugin?: SeoPlugin;
  timeZone?: string;
  gmtOffset?: number;
  // An update: changed on the site since it was read (nothing written; `post` is the
  // site's version), or gone; the new last change; the SEO fields the site could not keep.
  conflict?: boolean;
  deleted?: boolean;
  // An opened post still scheduled for a time already past: the site missed its schedule.
  missedSchedule?: boolean;
  modified?: string;
  notWritten?: string[];
}

export type PublishOperation =
  | 'publishToWordPress'
  | 'testWordPressConnection'
  | 'publishToHaravan'
  | 'testHaravanConnection'
  | 'publishToWebhook'
  | 'testWebhookConnection'
  | 'readWordPressSite'
  | 'listWordPressPosts'
  | 'openWordPressPost'
  | 'updateWordPressPost'
  | 'listWordPressCategories'
  | 'createWordPressTag'
  | 'updateHaravanArticle';

export interface PublishInput {
  operation: PublishOperation;
  // The target's settings section (WordPressConnection, HaravanConnection, WebhookConnection, ...).
  connection: object;
  request?: PublishRequest;
  // isInsecureUrl of the raw address (site address, shop domain or webhook address).
  addressRefused?: boolean;
  // Milliseconds since the Unix epoch; the webhook bodies carry it.
  timestamp?: number;
  // Local images the site's media library already holds (WordPress).
  uploads?: UploadedImage[];
}

// A local image uploaded to a site's media library; `site` names the site on a step.
export interface UploadedImage {
  source: string;
  id: number;
  url: string;
  site?: string;
}

// One request to send, in order; the headers as name and value pairs.
export interface PublishHttpRequest {
  stage: string;
  method: 'GET' | 'POST' | 'PUT';
  url: string;
  headers: [string, string][];
  body?: string;
  // Instead of a text body: the bytes of this local image (`local-image:...`).
  bodyImage?: string;
}

// What the request came back with: the answer (body "" when unreadable), or the
// network layer's failure text for none (a refused redirect included), with
// missingImage when the request's bodyImage is not in the project.
// The answer's headers that the steps read (X-WP-TotalPages) go along by name.
export type PublishReply =
  { status: number; statusText: string; body: string; headers?: Record<string, string> } | { failure: string; missingImage?: boolean };

// The next request to send, the finished and already redacted result, or the
// message the operation throws (a credential beyond Latin-1).
// A step after an upload names it, for the page to remember.
export type PublishStep =
  { send: PublishHttpRequest; uploaded?: Required<UploadedImage> } | { result: PublishResult } | { error: EngineMessage };
