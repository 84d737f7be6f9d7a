// Images the user inserts from a file are kept in the project's database under
// the source an article's Markdown names them by, `local-image:<SHA-256>.<ext>`:
// the same picture is stored once, and snapshots hold only that text.
import { useEffect, useState } from 'react';
import { MessageError } from '../i18n/messages';
import type { Article } from '../model/types';
import { projectConnection, projectDatabase, requestResult, transactionDone, writeOptions } from './projectDatabase';

export const localImagePrefix = 'local-image:';
export const maxImageBytes = 10 * 1024 * 1024;

const localSource = /^local-image:[0-9a-f]{64}\.(png|jpg|gif|webp)$/;
const localSourcesInText = /local-image:[0-9a-f]{64}\.(?:png|jpg|gif|webp)/g;

export interface UploadedImage {
  id: number;
  url: string;
}

interface ImageRecord {
  source: string;
  type: string;
  bytes: ArrayBuffer;
  savedAt: number;
  // The media library copy of the image on each site it was published to.
  uploads: Record<string, UploadedImage>;
}

export const isLocalImageSource = (source: string): boolean => localSource.test(source);

// What an image block may show: an https address or a stored image.
export const isAllowedImageSource = (source: string): boolean => /^https:\/\//i.test(source) || isLocalImageSource(source);

// Every local image the articles name, in their bodies or as their featured image.
// Stored records are read as they are: a field of another type names nothing.
export function usedImageSources(articles: readonly Partial<Record<keyof Article, unknown>>[]): Set<string> {
  const used = new Set<string>();
  for (const article of articles) {
    for (const text of [article.content, article.featuredImage]) {
      if (typeof text !== 'string') continue;
      for (const [source] of text.matchAll(localSourcesInText)) used.add(source);
    }
  }
  return used;
}

const imageTypes = [
  { extension: 'png', type: 'image/png', matches: (b: Uint8Array) => startsWith(b, [0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]) },
  { extension: 'jpg', type: 'image/jpeg', matches: (b: Uint8Array) => startsWith(b, [0xff, 0xd8, 0xff]) },
  { extension: 'gif', type: 'image/gif', matches: (b: Uint8Array) => ascii(b, 0, 'GIF87a') || ascii(b, 0, 'GIF89a') },
  { extension: 'webp', type: 'image/webp', matches: (b: Uint8Array) => ascii(b, 0, 'RIFF') && ascii(b, 8, 'WEBP') },
] as const;

function startsWith(bytes: Uint8Array, prefix: readonly number[]): boolean {
  return bytes.length >= prefix.length && prefix.every((value, index) => bytes[index] === value);
}

function ascii(bytes: Uint8Array, offset: number, text: string): boolean {
  return startsWith(
    bytes.subarray(offset),
    [...text].map((letter) => letter.charCodeAt(0)),
  );
}

// The image's kind from its first bytes: a file's name and stated type can lie.
export function sniffImageType(bytes: Uint8Array): { extension: (typeof imageTypes)[number]['extension']; type: string } | undefined {
  const found = imageTypes.find((kind) => kind.matches(bytes));
  return found && { extension: found.extension, type: found.type };
}

async function sha256Hex(bytes: BufferSource): Promise<string> {
  const digest = new Uint8Array(await crypto.subtle.digest('SHA-256', bytes));
  return Array.from(digest, (value) => value.toString(16).padStart(2, '0')).join('');
}

// The source of these bytes, or a refusal: only the four kinds the Markdown names, up to 10 MiB.
export async function imageSourceOf(bytes: Uint8Array<ArrayBuffer>): Promise<{ source: string; type: string }> {
  if (bytes.length > maxImageBytes) throw new MessageError('page.imageTooLarge');
  const kind = sniffImageType(bytes);
  if (!kind) throw new MessageError('page.imageNotSupported');
  return { source: `${localImagePrefix}${await sha256Hex(bytes)}.${kind.extension}`, type: kind.type };
}

export class LocalImageStore {
  private readonly open: () => Promise<IDBDatabase>;

  constructor(factory: IDBFactory) {
    this.open = projectConnection(factory);
  }

  // One read-write transaction on the images: `change` queues its requests.
  private async write(change: (store: IDBObjectStore, fail: (error: unknown) => void) => void): Promise<void> {
    const database = await this.open();
    const transaction = database.transaction(projectDatabase.images, 'readwrite', writeOptions);
    const { done, fail } = transactionDone(transaction, 'page.saveFailed');
    change(transaction.objectStore(projectDatabase.images), fail);
    await done;
  }

  private async record(source: string): Promise<ImageRecord | undefined> {
    if (!isLocalImageSource(source)) return undefined;
    const database = await this.open();
    const transaction = database.transaction(projectDatabase.images, 'readonly');
    return (await requestResult(transaction.objectStore(projectDatabase.images).get(source))) as ImageRecord | undefined;
  }

  async save(file: Blob): Promise<string> {
    // Refused before it is read: a huge file is not loaded to be measured.
    if (file.size > maxImageBytes) throw new MessageError('page.imageTooLarge');
    const bytes = new Uint8Array(await file.arrayBuffer());
    const { source, type } = await imageSourceOf(bytes);
    await this.put(source, type, bytes);
    return source;
  }

  // Stores bytes under their source unless it is there already (with its uploads).
  private put(source: string, type: string, bytes: Uint8Array): Promise<void> {
    const record: ImageRecord = { source, type, bytes: bytes.slice().buffer, savedAt: Date.now(), uploads: {} };
    return this.write((store, fail) => {
      const existing = store.getKey(source);
      existing.onsuccess = () => {
        try {
          if (existing.result === undefined) store.put(record);
        } catch (error) {
          fail(error);
        }
      };
    });
  }

  // Bytes from a backup: kept only when they are the image their source names.
  async restore(source: string, bytes: Uint8Array<ArrayBuffer>): Promise<boolean> {
    if (!isLocalImageSource(source)) return false;
    let checked: { source: string; type: string };
    try {
      checked = await imageSourceOf(bytes);
    } catch {
      return false;
    }
    if (checked.source !== source) return false;
    await this.put(source, checked.type, bytes);
    return true;
  }

  async read(source: string): Promise<Blob | undefined> {
    const record = await this.record(source);
    return record && new Blob([record.bytes], { type: record.type });
  }

  async bytes(source: string): Promise<Uint8Array | undefined> {
    const record = await this.record(source);
    return record && new Uint8Array(record.bytes);
  }

  async uploaded(source: string, site: string): Promise<UploadedImage | undefined> {
    const record = await this.record(source);
    return record && Object.hasOwn(record.uploads, site) ? record.uploads[site] : undefined;
  }

  // Nothing to remember for an image that is not stored.
  rememberUpload(source: string, site: string, upload: UploadedImage): Promise<void> {
    return this.write((store, fail) => {
      const read = store.get(source);
      read.onsuccess = () => {
        try {
          const record = read.result as ImageRecord | undefined;
          if (record) store.put({ ...record, uploads: { ...record.uploads, [site]: { id: upload.id, url: upload.url } } });
        } catch (error) {
          fail(error);
        }
      };
    });
  }

  async sources(): Promise<string[]> {
    const database = await this.open();
    const transaction = database.transaction(projectDatabase.images, 'readonly');
    return (await requestResult(transaction.objectStore(projectDatabase.images).getAllKeys())) as string[];
  }

  // Deletes every image stored before `savedBefore` that is outside `used`; returns
  // the sources deleted.
  async removeUnused(used: ReadonlySet<string>, savedBefore = Infinity): Promise<string[]> {
    const removed: string[] = [];
    await this.write((store, fail) => {
      // Oldest first, keys only: no image's bytes are read.
      const walk = store.index(projectDatabase.imagesBySavedAt).openKeyCursor();
      walk.onsuccess = () => {
        try {
          const cursor = walk.result;
          if (!cursor || (cursor.key as number) >= savedBefore) return;
          const source = cursor.primaryKey as string;
          if (!used.has(source)) {
            store.delete(source);
            removed.push(source);
          }
          cursor.continue();
        } catch (error) {
          fail(error);
        }
      };
    });
    return removed;
  }
}

let shared: LocalImageStore | undefined;

// The window's own store, in the browser's database.
export function localImageStore(): LocalImageStore {
  shared ??= new LocalImageStore(indexedDB);
  return shared;
}

export const saveLocalImage = (file: Blob): Promise<string> => localImageStore().save(file);

export const readLocalImage = (source: string): Promise<Blob | undefined> => localImageStore().read(source);

export const uploadedImage = (source: string, site: string): Promise<UploadedImage | undefined> =>
  localImageStore().uploaded(source, site);

export const rememberUploadedImage = (source: string, site: string, upload: UploadedImage): Promise<void> =>
  localImageStore().rememberUpload(source, site, upload);

// What an <img> shows for a source: an https address as it is, a stored image as an
// object URL that lives while the component is mounted; undefined for anything else
// and while a stored image is being read.
export function useImageAddress(source: string): string | undefined {
  return useImage(source).address;
}

// The same, and whether a local source turned out not to be stored.
export function useImage(source: string): { address?: string; missing: boolean } {
  const local = isLocalImageSource(source);
  const [read, setRead] = useState<{ source: string; address?: string }>();
  useEffect(() => {
    if (!local) return;
    let address: string | undefined;
    let current = true;
    const settle = (blob: Blob | undefined) => {
      if (!current) return;
      address = blob && URL.createObjectURL(blob);
      setRead({ source, address });
    };
    readLocalImage(source).then(settle, () => settle(undefined));
    return () => {
      current = false;
      if (address) URL.revokeObjectURL(address);
    };
  }, [source, local]);
  if (/^https:\/\//i.test(source)) return { address: source, missing: false };
  if (!local) return { missing: true };
  return read?.source === source ? { address: read.address, missing: read.address === undefined } : { missing: false };
}
