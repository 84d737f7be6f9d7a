// The start-up sequence: vault first, then the newest readable snapshot (or the
// first-start migration), then keys out of every place they should not be.
import type { SettingsStore } from '../settings/settingsStore';
import { defaultSettings } from '../model/defaults';
import { onboardingSample } from '../model/onboardingSample';
import type { ProjectData } from '../model/types';
import { isPlainObject } from '../model/validateProjectData';
import { legacyKeys, type LoadResult, type ProjectStore } from '../persistence/projectStore';
import { MessageError, noticeOf, type Notice } from '../i18n/messages';

const legacyConnectionKeys = ['quillora_wp_config', 'quillora_haravan_config', 'quillora_webhook_config'];

export async function loadProject(
  store: ProjectStore,
  settings: SettingsStore,
  storage: Pick<Storage, 'getItem' | 'setItem' | 'removeItem'>,
): Promise<LoadResult> {
  await settings.initialize();
  const defaults: ProjectData = { articles: [onboardingSample], settings: { ...defaultSettings } };
  const loaded = await store.load(defaults, storage, (migrated) => settings.importMissing(migrated.settings, storage));
  await settings.importMissing(loaded.data.settings, storage);
  try {
    await store.scrubSecrets();
  } catch {
    throw new MessageError('page.scrubFailed');
  }

  const storedSettings = storage.getItem(legacyKeys.settings);
  if (storedSettings !== null) {
    const parsed = parseOrNull(storedSettings);
    if (isPlainObject(parsed)) {
      storage.setItem(legacyKeys.settings, JSON.stringify({ ...parsed, geminiApiKey: '', geminiApiKeys: [] }));
    }
  }
  for (const key of legacyConnectionKeys) storage.removeItem(key);

  const gemini = settings.get('gemini');
  const data = gemini
    ? { ...loaded.data, settings: { ...loaded.data.settings, geminiApiKey: gemini.geminiApiKey, geminiApiKeys: gemini.geminiApiKeys } }
    : loaded.data;
  return { ...loaded, data };
}

function parseOrNull(text: string): unknown {
  try {
    return JSON.parse(text);
  } catch {
    return null;
  }
}

// What the loader's error screen shows for a failure.
export function describeLoadError(error: unknown): Notice {
  if (error instanceof SyntaxError) return { code: 'page.legacyDataNotJson' };
  return noticeOf(error, { code: 'page.unknownLoadFailure' });
}

// "Tải dữ liệu gốc": every stored record's articles and the earlier version's raw text.
export async function buildRecoveryData(store: ProjectStore, storage: Pick<Storage, 'getItem'>): Promise<string> {
  let snapshots: unknown[] | undefined;
  try {
    const records = (await store.recoveryData()) as Array<Record<string, unknown>>;
    snapshots = records
      .filter(isPlainObject)
      .sort((left, right) => Number(left.revision) - Number(right.revision))
      .map((record) => ({
        revision: record.revision,
        savedAt: record.savedAt,
        articles: isPlainObject(record.data) ? record.data.articles : undefined,
      }));
  } catch {
    snapshots = undefined;
  }
  return JSON.stringify({ snapshots, legacyArticles: storage.getItem(legacyKeys.articles) }, null, 2);
}
