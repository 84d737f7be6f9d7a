// Typed calls of the host's native commands. Each resolves with the command's
// result and rejects with a MessageError carrying the host's message.
import type { Language } from '../model/types';
import type { VaultDocument, VaultSections } from './vaultTypes';
import { invoke, isRunningInHost, type InvokeOptions } from './bridge';

// The one relay operation the host forwards.
export const relayChatAction = 'ai-chat';

// The relay's HTTP status and its JSON reply, or null when the reply was empty or not JSON.
export interface RelayHttpResponse {
  status: number;
  body: unknown;
}

export function readSecretVault(): Promise<VaultDocument> {
  return invoke<VaultDocument>('read_secret_vault');
}

// A section set to null is removed from the vault.
export function writeSecretVault(
  data: { [Name in keyof VaultSections]?: VaultSections[Name] | null },
  expectedRevision: number,
): Promise<VaultDocument> {
  return invoke<VaultDocument>('write_secret_vault', { data, expectedRevision });
}

export function requestTalveraRelay(
  action: string,
  body: unknown,
  sessionToken: string | null | undefined,
  options?: InvokeOptions,
): Promise<RelayHttpResponse> {
  const args: Record<string, unknown> = { action, body };
  if (sessionToken !== undefined) args.sessionToken = sessionToken;
  return invoke<RelayHttpResponse>('request_talvera_relay', args, options);
}

// The host's own texts (its menu bar) follow the interface language: the page says
// it at start and on every change. In browser preview mode there is no one to tell.
export function setInterfaceLanguage(language: Language): Promise<void> {
  if (!isRunningInHost()) return Promise.resolve();
  return invoke('set_interface_language', { language }).then(() => undefined);
}

// The editor's spell checking follows the setting: the page says it at start and
// on every change. In browser preview mode the browser's own checker does as it likes.
export function setSpellChecking(enabled: boolean): Promise<void> {
  if (!isRunningInHost()) return Promise.resolve();
  return invoke('set_spell_checking', { enabled }).then(() => undefined);
}

// The host lets page script read the publishing targets the vault holds; a
// connection tested before it is stored names its address first. Only the
// address goes: the host needs no secret for it.
export function allowConnectionTest(platform: keyof VaultSections, addressField: string, address: string): Promise<void> {
  if (!isRunningInHost()) return Promise.resolve();
  return invoke('allow_connection_test', { data: { [platform]: { [addressField]: address } } }).then(() => undefined);
}

// A picture of another site, fetched by the host (the page reaches only the
// configured sites): its type read from its bytes and the bytes in base64.
export interface FetchedImage {
  contentType: string;
  base64: string;
}

export function fetchImage(url: string, options?: InvokeOptions): Promise<FetchedImage> {
  return invoke<FetchedImage>('fetch_image', { url }, options);
}
