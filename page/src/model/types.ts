// The saved library and its records. Field names are the stored keys: do not
// rename them without a migration.
import type { ArticleOutline } from '../engine/types';

// The outline records are the engine's: its parser produces them.
export type { ArticleOutline, FaqItem, OutlineSection } from '../engine/types';

export const contentTypes = ['blog', 'tiktok', 'youtube', 'pr'] as const;
export type ContentType = (typeof contentTypes)[number];

export interface Article {
  id: string;
  title: string;
  metaDescription: string;
  focusKeyword: string;
  lsiKeywords: string[];
  contentType: ContentType;
  tone: string;
  targetAudience: string;
  searchIntent: string;
  featuredImage?: string;
  // The address of the post or shop article it was last published as, for links to it.
  publishedUrl?: string;
  // The WordPress post it was opened from, for an update in place.
  wordpressPost?: WordPressPostLink;
  haravanArticle?: HaravanArticleLink;
  // What the publish dialog was last given for the article's WordPress post.
  wordpressOptions?: WordPressPostOptions;
  outline?: ArticleOutline;
  // Markdown in the engine's subset.
  content: string;
  createdAt: number;
  updatedAt: number;
}

// A post the article was opened from: where, which, the site's modified_gmt when it was
// read (an update first checks the site did not change it since) and the markup as read,
// so the writer gives untouched blocks back byte for byte.
export interface WordPressPostLink {
  siteUrl: string;
  postId: number;
  modifiedGmt: string;
  markup: string;
  // The post's other fields as read, so that an update sends only what changed.
  title?: string;
  excerpt?: string;
  status?: string;
  slug?: string;
  // When it was to appear (GMT), for a scheduled post.
  dateGmt?: string;
  // The SEO plugin's fields as read (then as last written), sent again only when changed.
  seo?: { title: string; description: string; focusKeyword: string };
}

// A shop article the article was published as: which shop, which article and the shop's
// updated_at then, so that an update first checks nobody changed it since.
export interface HaravanArticleLink {
  shop: string;
  articleId: number;
  updatedAt: string;
}

// A post's slug, categories (ids of the saved site's), tags (names) and schedule (the
// site's local time, "2027-01-02T03:04"), each absent until the user sets it.
export interface WordPressPostOptions {
  slug?: string;
  categories?: number[];
  tags?: string[];
  schedule?: string;
}

export type Language = 'vi' | 'en';

export interface AppSettings {
  // Secrets: mirrored from the vault, blanked in every snapshot.
  geminiApiKey: string;
  geminiApiKeys: string[];
  activeKeyIndex: number;
  geminiModel: string;
  customModelId?: string;
  autoSave: boolean;
  language: Language;
  // Whether the desktop program's editor marks misspelt words; absent means on.
  spellCheck?: boolean;
}

export interface ProjectData {
  // Newest insertions first; the order is stored and restored unchanged.
  articles: Article[];
  settings: AppSettings;
}
