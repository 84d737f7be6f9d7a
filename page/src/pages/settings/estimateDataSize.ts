import type { AppSettings, Article } from '../../model/types';

// Size of the library and settings as JSON text, in UTF-8 kilobytes.
export function estimateDataSize(articles: readonly Article[], settings: AppSettings): string {
  try {
    const bytes = new TextEncoder().encode(JSON.stringify({ articles, settings })).length;
    return `${(bytes / 1024).toFixed(2)} KB`;
  } catch {
    return 'N/A';
  }
}
