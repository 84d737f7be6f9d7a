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
  outline?: ArticleOutline;
  // Markdown in the engine's subset.
  content: string;
  createdAt: number;
  updatedAt: number;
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
