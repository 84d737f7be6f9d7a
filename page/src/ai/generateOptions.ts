export type KeyRotationReason = 'Quota Exceeded' | 'Quota or Network Failover';

export interface GenerateOptions {
  apiKey?: string;
  apiKeys?: string[];
  activeKeyIndex?: number;
  model?: string;
  jsonMode?: boolean;
  // Read by the relay only.
  maxOutputTokens?: number;
  systemInstruction?: string;
  onKeyRotate?: (nextIndex: number, nextKey: string, reason: KeyRotationReason) => void;
}
