// How snapshots are kept on disk: a small manifest per revision over article
// records that are written once per version of an article and shared by every
// manifest that holds that version, so that a save costs what changed.
//
// Both kinds live in the one "snapshots" store under its key path "revision":
// manifests under their revision number, article records under a string key,
// which sorts after every number. The database version stays as it was, so that
// an older program still opens it and, finding schemaVersion 2 on whatever it
// takes for the newest record, refuses it as a newer schema instead of as damage.
import type { AppSettings, Article } from '../model/types';
import { isPlainObject, validateArticle, validateSettings } from '../model/validateProjectData';
import { isValidSnapshot, type ProjectSnapshot } from './isValidSnapshot';

export const storedSchemaVersion = 2;

export interface SnapshotManifest {
  schemaVersion: typeof storedSchemaVersion;
  revision: number;
  savedAt: number;
  checkpoint: boolean;
  settings: AppSettings;
  // The keys of the article records, in library order.
  articles: string[];
}

export interface ArticleRecord {
  schemaVersion: typeof storedSchemaVersion;
  // The record's key (the store's key path is "revision").
  revision: string;
  article: Article;
}

// A random version id: two windows never pick the same key for different contents.
export function newArticleKey(id: string): string {
  const random = crypto.getRandomValues(new Uint32Array(2));
  return `article:${id}:${Array.from(random, (part) => part.toString(16).padStart(8, '0')).join('')}`;
}

const isStringList = (value: unknown): value is string[] => Array.isArray(value) && value.every((item) => typeof item === 'string');

// The article of a stored article record, or null when the record is damaged.
export function articleOf(record: unknown): Article | null {
  if (!isPlainObject(record) || record.schemaVersion !== storedSchemaVersion) return null;
  try {
    validateArticle(record.article);
    return record.article;
  } catch {
    return null;
  }
}

function isManifest(record: Record<string, unknown>): record is Record<string, unknown> & SnapshotManifest {
  if (record.schemaVersion !== storedSchemaVersion || !Number.isInteger(record.revision)) return false;
  if (typeof record.savedAt !== 'number' || !Number.isFinite(record.savedAt) || typeof record.checkpoint !== 'boolean') return false;
  if (!isStringList(record.articles)) return false;
  try {
    validateSettings(record.settings);
    return true;
  } catch {
    return false;
  }
}

// The article record keys a stored revision refers to (none for a complete snapshot).
export function referencedKeys(record: unknown): readonly string[] {
  return isPlainObject(record) && record.schemaVersion === storedSchemaVersion && isStringList(record.articles) ? record.articles : [];
}

export type StoredRevision = Record<string, unknown> & { revision: number };

export interface StoredEntry {
  record: StoredRevision;
  // The complete snapshot, or null when the record or any article it refers to is damaged or missing.
  snapshot: ProjectSnapshot | null;
}

// Every numbered record, highest revision first, with its complete form.
// `known` holds the articles already checked by key, so each record is checked once
// and an unchanged article keeps its object (a save recognises it by identity).
export function readStored(
  records: readonly unknown[],
  known: ReadonlyMap<string, Article | null>,
): { entries: StoredEntry[]; articles: Map<string, Article | null> } {
  const articles = new Map<string, Article | null>();
  const revisions: StoredRevision[] = [];
  for (const record of records) {
    if (!isPlainObject(record)) continue;
    const key = record.revision;
    if (typeof key === 'number') revisions.push(record as StoredRevision);
    else if (typeof key === 'string') articles.set(key, known.has(key) ? (known.get(key) ?? null) : articleOf(record));
  }
  revisions.sort((left, right) => right.revision - left.revision);
  const entries = revisions.map((record) => ({ record, snapshot: completeSnapshot(record, (key) => articles.get(key)) }));
  return { entries, articles };
}

export function completeSnapshot(
  record: StoredRevision,
  articleFor: (key: string) => Article | null | undefined,
): ProjectSnapshot | null {
  if (record.schemaVersion === 1 || record.schemaVersion === undefined) return isValidSnapshot(record) ? record : null;
  if (!isManifest(record)) return null;
  const list: Article[] = [];
  const ids = new Set<string>();
  for (const key of record.articles) {
    const article = articleFor(key);
    if (!article || ids.has(article.id)) return null;
    ids.add(article.id);
    list.push(article);
  }
  const { revision, savedAt, checkpoint, settings } = record;
  return { schemaVersion: 1, revision, savedAt, checkpoint, data: { articles: list, settings } };
}

// A stored record as a complete one for the recovery file: a manifest gets the
// articles of the records it refers to as they are stored, damaged or not.
export function recoveryRecord(record: StoredRevision, raw: ReadonlyMap<string, unknown>): StoredRevision {
  if (record.schemaVersion !== storedSchemaVersion) return record;
  const articles = referencedKeys(record)
    .map((key) => raw.get(key))
    .filter((stored) => isPlainObject(stored) && 'article' in stored)
    .map((stored) => (stored as { article: unknown }).article);
  return { ...record, data: { settings: record.settings, articles } };
}

// The stored form of complete snapshots: an article equal in two snapshots
// (which is what consecutive snapshots mostly hold) becomes one shared record.
export function splitSnapshots(snapshots: readonly ProjectSnapshot[]): { manifests: SnapshotManifest[]; records: ArticleRecord[] } {
  const byContent = new Map<string, string>();
  const records: ArticleRecord[] = [];
  const manifests = snapshots.map(({ revision, savedAt, checkpoint, data }): SnapshotManifest => ({
    schemaVersion: storedSchemaVersion,
    revision,
    savedAt,
    checkpoint: checkpoint === true,
    settings: data.settings,
    articles: data.articles.map((article) => {
      const content = JSON.stringify(article);
      let key = byContent.get(content);
      if (key === undefined) {
        key = newArticleKey(article.id);
        byContent.set(content, key);
        records.push({ schemaVersion: storedSchemaVersion, revision: key, article });
      }
      return key;
    }),
  }));
  return { manifests, records };
}
