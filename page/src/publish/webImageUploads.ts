// Uploads of images at https addresses, per site and address: they have no record in
// the project's image store, so the window's storage keeps them.
import type { UploadedImage } from '../engine';

const storageKey = 'quillora.webImageUploads';
type Uploads = Record<string, Record<string, { id: number; url: string }>>;

function readAll(): Uploads {
  try {
    const value: unknown = JSON.parse(localStorage.getItem(storageKey) ?? '{}');
    return value && typeof value === 'object' ? (value as Uploads) : {};
  } catch {
    return {};
  }
}

export const isWebImage = (source: string): boolean => source.startsWith('https://');

export async function webImageUpload(source: string, site: string): Promise<UploadedImage | undefined> {
  const all = readAll();
  const upload = Object.hasOwn(all, site) && Object.hasOwn(all[site]!, source) ? all[site]![source] : undefined;
  return upload && typeof upload.id === 'number' && typeof upload.url === 'string'
    ? { source, id: upload.id, url: upload.url }
    : undefined;
}

export async function rememberWebImageUpload(source: string, site: string, upload: { id: number; url: string }): Promise<void> {
  const all = readAll();
  const held = Object.hasOwn(all, site) ? all[site] : {};
  localStorage.setItem(storageKey, JSON.stringify({ ...all, [site]: { ...held, [source]: { id: upload.id, url: upload.url } } }));
}
