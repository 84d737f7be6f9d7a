// The records every publisher shares. Connections are the settings store's sections.
import type { HaravanSection, WebhookSection, WordPressSection } from '../host/vaultTypes';

export type WordPressConnection = WordPressSection;
export type HaravanConnection = HaravanSection;
export type WebhookConnection = WebhookSection;

// The engine builds the requests and reads the answers: its records are the publishers'.
export type { PublishPlatform, PublishRequest, PublishResult } from '../engine/types';
export type PublishStatus = 'draft' | 'publish';
