// The library held in memory for one window, and its autosave queue: no
// debounce and no timer; every new value starts a write, writes run one at a
// time, and a write whose value is no longer current is skipped.
import type { AppSettings, Article, ProjectData } from '../model/types';
import { noticeOf, type Notice } from '../i18n/messages';
import type { ProjectSnapshot } from './isValidSnapshot';

export type SaveStatus = 'saved' | 'saving' | 'error';

export interface SnapshotWriter {
  save(data: ProjectData, expectedRevision: number, checkpoint: boolean): Promise<ProjectSnapshot>;
}

export interface SessionOptions {
  store: SnapshotWriter;
  data: ProjectData;
  revision: number;
  // Stores the key fields in the vault before the snapshot (writes only on change).
  saveGeminiKeys: (settings: AppSettings) => Promise<void>;
}

type Update<T> = T | ((previous: T) => T);

export function describeSaveError(error: unknown): Notice {
  if (error instanceof DOMException && error.name === 'QuotaExceededError') return { code: 'page.saveQuotaExceeded' };
  if (error instanceof DOMException) return { code: 'page.storageRefused' };
  return noticeOf(error, { code: 'page.genericSave' });
}

export class ProjectSession {
  private current: ProjectData;
  private lastSaved: ProjectData;
  private lastRevision: number;
  private internalStatus: SaveStatus = 'saved';
  private failure: Notice = '';
  private queue: Promise<void> = Promise.resolve();
  private listeners = new Set<() => void>();
  private closing = false;
  aiBusy = false;

  constructor(private readonly options: SessionOptions) {
    this.current = options.data;
    this.lastSaved = options.data;
    this.lastRevision = options.revision;
  }

  get data(): ProjectData {
    return this.current;
  }

  get revision(): number {
    return this.lastRevision;
  }

  get status(): SaveStatus {
    return this.current !== this.lastSaved && this.internalStatus === 'saved' ? 'saving' : this.internalStatus;
  }

  get error(): Notice {
    return this.failure;
  }

  get hasUnsavedChanges(): boolean {
    return this.current !== this.lastSaved;
  }

  subscribe(listener: () => void): () => void {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  }

  setData(update: Update<ProjectData>): void {
    const next = typeof update === 'function' ? update(this.current) : update;
    if (next === this.current) return;
    this.current = next;
    this.notify();
    if (next !== this.lastSaved) this.enqueue(next, false).catch(() => undefined);
  }

  setArticles(update: Update<Article[]>): void {
    this.setData((data) => ({ ...data, articles: typeof update === 'function' ? update(data.articles) : update }));
  }

  setSettings(update: Update<AppSettings>): void {
    this.setData((data) => ({ ...data, settings: typeof update === 'function' ? update(data.settings) : update }));
  }

  // Writes the current data if it differs from the last saved data.
  retry(): Promise<void> {
    return this.enqueue(this.current, false);
  }

  // Always writes the current data, flagged as a checkpoint.
  checkpoint(): Promise<void> {
    return this.enqueue(null, true);
  }

  // The window's close request: refused while the AI writes, otherwise the
  // pending save finishes first and the window goes only when nothing is unsaved.
  async handleCloseRequest(destroyWindow: () => Promise<void>): Promise<void> {
    if (this.closing) return;
    if (this.aiBusy) {
      this.fail({ code: 'page.aiBusyClose' });
      return;
    }
    this.closing = true;
    try {
      await this.retry().catch(() => undefined);
      if (!this.hasUnsavedChanges) await destroyWindow();
    } finally {
      this.closing = false;
    }
  }

  fail(message: Notice): void {
    this.failure = message;
    this.internalStatus = 'error';
    this.notify();
  }

  private enqueue(value: ProjectData | null, checkpoint: boolean): Promise<void> {
    const write = this.queue.then(() => this.write(value ?? this.current, checkpoint));
    this.queue = write.catch(() => undefined);
    return write;
  }

  private async write(value: ProjectData, checkpoint: boolean): Promise<void> {
    if (value !== this.current) return; // a later queued write covers it
    if (!checkpoint && value === this.lastSaved) {
      this.succeed();
      return;
    }
    this.internalStatus = 'saving';
    this.notify();
    try {
      await this.options.saveGeminiKeys(value.settings);
      const record = await this.options.store.save(value, this.lastRevision, checkpoint);
      this.lastRevision = record.revision;
      this.lastSaved = value;
      if (value === this.current) this.succeed();
      else this.notify();
    } catch (error) {
      this.fail(describeSaveError(error));
      throw error;
    }
  }

  private succeed(): void {
    this.internalStatus = 'saved';
    this.failure = '';
    this.notify();
  }

  private notify(): void {
    for (const listener of this.listeners) listener();
  }
}
