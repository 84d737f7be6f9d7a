import { isRunningInHost } from '../host/bridge';

export type Platform = 'browser' | 'macos' | 'windows' | 'linux';

export function detectPlatform(): Platform {
  if (!isRunningInHost()) return 'browser';
  const platform = (globalThis.navigator?.platform || globalThis.navigator?.userAgent || '').toLowerCase();
  if (platform.includes('mac')) return 'macos';
  if (platform.includes('win')) return 'windows';
  return 'linux';
}
