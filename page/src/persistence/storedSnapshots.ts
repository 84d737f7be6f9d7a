// How snapshots are kept on disk: a small manifest per revision over chunk
// records, each a run of consecutive article record keys, over article records
// that are written once per version of an article. Chunks and articles are shared
// by every manifest that holds them, so a save costs what changed: one article
// record, the chunk that lists it and a manifest of ~25 bytes per chunk.
//
// All kinds live in the one "snapshots" store under its key path "revision":
// manifests under their revision number, chunk and article records under string
// keys, which sort after every number. The database version stays as it was, so
// that an older program still opens it and, finding a newer schemaVersion on
// whatever it takes for the newest record, refuses it as a newer schema instead
// of as damage.
import type { AppSettings, Article } from '../model/types';
import { isPlainObject, validateArticle, validateSettings } from '../model/validateProjectData';
import { isValidSnapshot, type ProjectSnapshot } from './isValidSnapshot';

// Manifests and chunks; a manifest of version 2 listed its article keys itself.
export const storedSchemaVersion = 3;
// Article records have kept their form since version 2.
export const articleRecordVersion = 2;
// Keys per chunk: the manifest lists n / 32 chunk keys, a save rewrites about 32 article keys.
export const defaultChunkSize = 32;

export interface SnapshotManifest {
  schemaVersion: typeof storedSchemaVersion;
  revision: number;
  savedAt: number;
  checkpoint: boolean;
  settings: AppSettings;
  // The keys of the chunk records, in library order.
  chunks: string[];
}

export interface ChunkRecord {
  schemaVersion: typeof storedSchemaVersion;
  // The record's key (the store's key path is "revision").
  revision: string;
  // The keys of the article records, in library order.
  articles: string[];
}

export interface ArticleRecord {
  schemaVersion: typeof articleRecordVersion;
  revision: string;
  article: Article;
}

const randomPart = () => Array.from(crypto.getRandomValues(new Uint32Array(2)), (part) => part.toString(16).padStart(8, '0')).join('');

// Random version ids: two windows never pick the same key for different contents.
export const newArticleKey = (id: string): string => `article:${id}:${randomPart()}`;
export const newChunkKey = (): string => `chunk:${randomPart()}`;
export const isChunkKey = (key: string): boolean => key.startsWith('chunk:');

const isStringList = (value: unknown): value is string[] => Array.isArray(value) && value.every((item) => typeof item === 'string');

// The article of a stored article record, or null when the record is damaged.
export function articleOf(record: unknown): Article | null {
  if (!isPlainObject(record) || record.schemaVersion !== articleRecordVersion) return null;
  try {
    validateArticle(record.article);
    return record.article;
  } catch {
    return null;
  }
}

// The article keys of a stored chunk record, or null when it is damaged.
export function chunkOf(record: unknown): string[] | null {
  return isPlainObject(record) && record.schemaVersion === storedSchemaVersion && isStringList(record.articles)
    ? record.articles
    : null;
}

// A manifest of either version whose own fields hold: its list of keys, else null.
function manifestKeys(record: Record<string, unknown>): string[] | null {
  if (!Number.isInteger(record.revision)) return null;
  if (typeof record.savedAt !== 'number' || !Number.isFinite(record.savedAt) || typeof record.checkpoint !== 'boolean') return null;
  const keys = record.schemaVersion === storedSchemaVersion ? record.chunks : record.schemaVersion === 2 ? record.articles : null;
  if (!isStringList(keys)) return null;
  try {
    validateSettings(record.settings);
    return keys;
  } catch {
    return null;
  }
}

// The keys a stored revision refers to: chunk keys, or article keys for a manifest
// of version 2 (none for a complete snapshot).
export function referencedKeys(record: unknown): readonly string[] {
  if (!isPlainObject(record)) return [];
  const keys = record.schemaVersion === storedSchemaVersion ? record.chunks : record.schemaVersion === 2 ? record.articles : null;
  return isStringList(keys) ? keys : [];
}

export type StoredRevision = Record<string, unknown> & { revision: number };

export interface StoredEntry {
  record: StoredRevision;
  // The complete snapshot, or null when the record or any record it refers to is damaged or missing.
  snapshot: ProjectSnapshot | null;
}

export interface KnownRecords {
  // Every article record checked once: its article, or null when it is damaged.
  articles: Map<string, Article | null>;
  // Every chunk record read: its article keys, or null when it is damaged.
  chunks: Map<string, readonly string[] | null>;
}

// Every numbered record, highest revision first, with its complete form.
// `known` holds the records already checked by key, so each record is checked once
// and an unchanged article keeps its object (a save recognises it by identity).
export function readStored(records: readonly unknown[], known: KnownRecords): { entries: StoredEntry[] } & KnownRecords {
  const found: KnownRecords = { articles: new Map(), chunks: new Map() };
  const revisions: StoredRevision[] = [];
  for (const record of records) {
    if (!isPlainObject(record)) continue;
    const key = record.revision;
    if (typeof key === 'number') revisions.push(record as StoredRevision);
    else if (typeof key === 'string' && isChunkKey(key)) found.chunks.set(key, chunkOf(record));
    else if (typeof key === 'string') {
      found.articles.set(key, known.articles.has(key) ? (known.articles.get(key) ?? null) : articleOf(record));
    }
  }
  revisions.sort((left, right) => right.revision - left.revision);
  const entries = revisions.map((record) => ({ record, snapshot: completeSnapshot(record, found) }));
  return { entries, ...found };
}

// The article keys a manifest stands for, or null when it or a chunk of it is damaged or missing.
function articleKeys(record: StoredRevision, chunks: KnownRecords['chunks']): readonly string[] | null {
  const keys = manifestKeys(record);
  if (!keys || record.schemaVersion !== storedSchemaVersion) return keys;
  const list: string[] = [];
  for (const key of keys) {
    const chunk = chunks.get(key);
    if (!chunk) return null;
    list.push(...chunk);
  }
  return list;
}

export function completeSnapshot(record: StoredRevision, { articles, chunks }: KnownRecords): ProjectSnapshot | null {
  if (record.schemaVersion === 1 || record.schemaVersion === undefined) return isValidSnapshot(record) ? record : null;
  const keys = articleKeys(record, chunks);
  if (!keys) return null;
  const list: Article[] = [];
  const ids = new Set<string>();
  for (const key of keys) {
    const article = articles.get(key);
    if (!article || ids.has(article.id)) return null;
    ids.add(article.id);
    list.push(article);
  }
  const { revision, savedAt, checkpoint, settings } = record as StoredRevision & SnapshotManifest;
  return { schemaVersion: 1, revision, savedAt, checkpoint, data: { articles: list, settings } };
}

// A stored record as a complete one for the recovery file: a manifest gets the
// articles of the records it refers to as they are stored, damaged or not.
export function recoveryRecord(record: StoredRevision, raw: ReadonlyMap<string, unknown>): StoredRevision {
  if (record.schemaVersion !== storedSchemaVersion && record.schemaVersion !== 2) return record;
  const keys =
    record.schemaVersion === 2 ? referencedKeys(record) : referencedKeys(record).flatMap((key) => chunkOf(raw.get(key)) ?? []);
  const articles = keys
    .map((key) => raw.get(key))
    .filter((stored) => isPlainObject(stored) && 'article' in stored)
    .map((stored) => (stored as { article: unknown }).article);
  return { ...record, data: { settings: record.settings, articles } };
}

const runAt = (keys: readonly string[], at: number, run: readonly string[]) => run.every((key, offset) => keys[at + offset] === key);

// The chunks of a library's article keys: the runs of `previous` (a stored
// revision's chunks) that are still there whole are shared, and the keys between
// them go into new chunks of at most `size` keys. A new chunk takes in a short
// neighbour, so that chunks do not crumble as articles come and go.
export function chunked(
  keys: readonly string[],
  previous: readonly string[],
  chunkFor: (key: string) => readonly string[] | null | undefined,
  size = defaultChunkSize,
): { chunks: string[]; written: ChunkRecord[] } {
  const byFirst = new Map<string, { key: string; keys: readonly string[] }>();
  for (const key of previous) {
    const list = chunkFor(key);
    if (list && list.length > 0) byFirst.set(list[0]!, { key, keys: list });
  }
  const chunks: string[] = [];
  const written: ChunkRecord[] = [];
  const lengths: number[] = [];
  let pending: string[] = [];
  const flush = () => {
    if (pending.length === 0) return;
    const record: ChunkRecord = { schemaVersion: storedSchemaVersion, revision: newChunkKey(), articles: pending };
    written.push(record);
    chunks.push(record.revision);
    lengths.push(pending.length);
    pending = [];
  };
  let at = 0;
  while (at < keys.length) {
    const shared = byFirst.get(keys[at]!);
    if (shared && runAt(keys, at, shared.keys)) {
      if (pending.length > 0 && pending.length + shared.keys.length <= size) pending.push(...shared.keys);
      else {
        flush();
        chunks.push(shared.key);
        lengths.push(shared.keys.length);
      }
      at += shared.keys.length;
      continue;
    }
    // A new run starts: it takes in the shared chunk before it when both fit in one.
    const before = lengths.at(-1);
    if (pending.length === 0 && before !== undefined && before < size && written.at(-1)?.revision !== chunks.at(-1)) {
      pending = [...chunkFor(chunks.pop()!)!];
      lengths.pop();
    }
    if (pending.length === size) flush();
    pending.push(keys[at]!);
    at += 1;
  }
  flush();
  return { chunks, written };
}

// The stored form of the snapshots of earlier versions: complete ones (an article
// equal in two snapshots, which is what consecutive snapshots mostly hold, becomes
// one shared record) and manifests that listed their article keys (whose article
// records stay as they are). Each is chunked over the one before it, so that
// consecutive ones share their chunks.
export function convertedRecords(records: readonly unknown[]): Array<SnapshotManifest | ChunkRecord | ArticleRecord> {
  const byContent = new Map<string, string>();
  const written: Array<SnapshotManifest | ChunkRecord | ArticleRecord> = [];
  const chunkKeys = new Map<string, readonly string[]>();
  let previous: readonly string[] = [];
  const numbered = records.filter((record): record is StoredRevision => isPlainObject(record) && typeof record.revision === 'number');
  for (const record of numbered.sort((left, right) => left.revision - right.revision)) {
    let keys: readonly string[] | null = null;
    let settings: AppSettings;
    if (isValidSnapshot(record)) {
      settings = record.data.settings;
      keys = record.data.articles.map((article) => {
        const content = JSON.stringify(article);
        let key = byContent.get(content);
        if (key === undefined) {
          key = newArticleKey(article.id);
          byContent.set(content, key);
          written.push({ schemaVersion: articleRecordVersion, revision: key, article });
        }
        return key;
      });
    } else if (record.schemaVersion === 2 && (keys = manifestKeys(record))) {
      settings = record.settings as AppSettings;
    } else continue;
    const { chunks, written: newChunks } = chunked(keys, previous, (key) => chunkKeys.get(key));
    for (const chunk of newChunks) chunkKeys.set(chunk.revision, chunk.articles);
    written.push(...newChunks, {
      schemaVersion: storedSchemaVersion,
      revision: record.revision,
      savedAt: record.savedAt as number,
      checkpoint: record.checkpoint === true,
      settings,
      chunks,
    });
    previous = chunks;
  }
  return written;
}

// Whether any record is of an earlier form that a start converts.
export const isEarlierForm = (record: unknown): boolean =>
  isValidSnapshot(record) ||
  (isPlainObject(record) && typeof record.revision === 'number' && record.schemaVersion === 2 && manifestKeys(record) !== null);
