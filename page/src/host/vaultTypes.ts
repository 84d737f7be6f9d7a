// The secret vault's document as the host keeps it, and its sections.
export type VaultMode = 'keychain' | 'protected' | 'session';

export type SectionName = keyof VaultSections;
export const sectionNames = __QUILLORA_SHARED__.vaultSections as readonly SectionName[];

export interface GeminiSection {
  geminiApiKey: string;
  geminiApiKeys: string[];
}

export interface WordPressSection {
  siteUrl: string;
  username: string;
  applicationPassword: string;
  [field: string]: unknown;
}

export interface HaravanSection {
  shopDomain: string;
  accessToken: string;
  blogId?: string;
  [field: string]: unknown;
}

export interface WebhookSection {
  webhookUrl: string;
  secretToken?: string;
  customHeaders?: Record<string, string>;
  [field: string]: unknown;
}

// All amounts in US dollars.
export interface AiBudget {
  aiQuotaUsd: number;
  aiUsedUsd: number;
  aiRemainingUsd: number;
  ocrReservationUsd: number;
}

export interface RelaySettings {
  provider?: 'talvera' | 'standalone' | string;
  sessionToken?: string;
  aiBudget?: AiBudget;
  [field: string]: unknown;
}

export interface VaultSections {
  gemini?: GeminiSection;
  wordpress?: WordPressSection;
  haravan?: HaravanSection;
  webhook?: WebhookSection;
  relay?: RelaySettings;
}

export interface VaultDocument {
  revision: number;
  data: VaultSections;
  mode: VaultMode;
}

export interface VaultBackend {
  read(): Promise<VaultDocument>;
  write(data: VaultSections, expectedRevision: number): Promise<VaultDocument>;
}
