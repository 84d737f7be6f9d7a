// What the Word export reads beyond the article: the saved WordPress site, which
// site-relative links lead into. Before the vault has been read there is none.
import type { DocxSources } from '../../docx/buildArticleDocx';
import { settingsStore } from '../../settings/settingsStore';

export function wordExportSources(): DocxSources {
  try {
    return { siteAddress: settingsStore.get('wordpress')?.siteUrl };
  } catch {
    return {};
  }
}
