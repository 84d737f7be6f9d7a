// The records every publisher shares. Connections are the settings store's sections.
import type { HaravanSection, WebhookSection, WordPressSection } from '../host/vaultTypes';

export type WordPressConnection = WordPressSection;
export type HaravanConnection = HaravanSection;
export type WebhookConnection = WebhookSection;

export type PublishPlatform = 'wordpress' | 'haravan' | 'webhook';
export type PublishStatus = 'draft' | 'publish';

export interface PublishRequest {
  title: string;
  content: string;
  metaDescription?: string;
  focusKeyword?: string;
  status?: PublishStatus;
  tags?: string[];
}

export interface PublishResult {
  platform?: PublishPlatform;
  success: boolean;
  postId?: number | string;
  postUrl?: string;
  message: string;
}
