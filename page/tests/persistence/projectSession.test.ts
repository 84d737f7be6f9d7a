import { describe, expect, it, vi } from 'vitest';
import { defaultSettings } from '../../src/model/defaults';
import type { ProjectData } from '../../src/model/types';
import type { ProjectSnapshot } from '../../src/persistence/isValidSnapshot';
import { describeSaveError, ProjectSession } from '../../src/persistence/projectSession';
import { noticeText } from '../../src/i18n/messages';
import { makeArticle } from '../fixtures';
import { vietnamese } from '../messageFixtures';

const aiBusyCloseMessage = vietnamese('page.aiBusyClose');
const quotaMessage = vietnamese('page.saveQuotaExceeded');
const storageMessage = vietnamese('page.storageRefused');

const library = (title: string): ProjectData => ({
  articles: [makeArticle({ title })],
  settings: { ...defaultSettings },
});

// A store whose writes finish only when the test says so.
function gatedStore() {
  const writes: Array<{ data: ProjectData; revision: number; checkpoint: boolean; finish: (error?: unknown) => void }> = [];
  const store = {
    save: (data: ProjectData, revision: number, checkpoint: boolean) =>
      new Promise<ProjectSnapshot>((resolve, reject) => {
        writes.push({
          data,
          revision,
          checkpoint,
          finish: (error) =>
            error ? reject(error) : resolve({ schemaVersion: 1, revision: revision + 1, savedAt: 0, checkpoint, data }),
        });
      }),
  };
  return { store, writes };
}

const settle = () => new Promise((resolve) => setTimeout(resolve, 0));

function session(store = gatedStore().store, saveGeminiKeys = vi.fn(async () => {})) {
  return new ProjectSession({ store, data: library('v0'), revision: 4, saveGeminiKeys });
}

describe('autosave', () => {
  it('coalesces a burst of edits into one more write of the newest value', async () => {
    const { store, writes } = gatedStore();
    const current = session(store);
    current.setData(library('a'));
    expect(current.status).toBe('saving');
    await settle();
    for (const title of ['ab', 'abc', 'abcd']) current.setData(library(title));
    writes[0]?.finish();
    await settle();
    writes[1]?.finish();
    await settle();
    expect(writes.map((write) => write.data.articles[0]?.title)).toEqual(['a', 'abcd']);
    expect(writes.map((write) => write.revision)).toEqual([4, 5]);
    expect(current.status).toBe('saved');
    expect(current.revision).toBe(6);
  });

  it('writes the keys to the vault first, and no snapshot when that fails', async () => {
    const { store, writes } = gatedStore();
    const vaultFailure = new Error('Không thể ghi kho bảo mật.');
    const current = session(
      store,
      vi.fn(async () => Promise.reject(vaultFailure)),
    );
    current.setData(library('a'));
    await settle();
    expect(writes).toHaveLength(0);
    expect(current.status).toBe('error');
    expect(current.error).toBe('Không thể ghi kho bảo mật.');
  });

  it('reports a failed write, then recovers on a later successful one', async () => {
    const { store, writes } = gatedStore();
    const current = session(store);
    current.setData(library('a'));
    await settle();
    writes[0]?.finish(new Error('Dữ liệu đã thay đổi trong cửa sổ khác.'));
    await settle();
    expect([current.status, current.error]).toEqual(['error', 'Dữ liệu đã thay đổi trong cửa sổ khác.']);
    const retried = current.retry();
    await settle();
    writes[1]?.finish();
    await retried;
    expect([current.status, current.error]).toEqual(['saved', '']);
  });

  it('writes a checkpoint even when nothing changed', async () => {
    const { store, writes } = gatedStore();
    const current = session(store);
    const done = current.checkpoint();
    await settle();
    expect(writes[0]).toMatchObject({ checkpoint: true, revision: 4 });
    writes[0]?.finish();
    await done;
    await expect(current.retry()).resolves.toBeUndefined();
    expect(writes).toHaveLength(1);
  });

  it.each<[string, unknown, string]>([
    ['a full disk', new DOMException('full', 'QuotaExceededError'), quotaMessage],
    ['another storage failure', new DOMException('io', 'UnknownError'), storageMessage],
    ['an error with a message', new Error('Cấu hình đã lưu không hợp lệ.'), 'Cấu hình đã lưu không hợp lệ.'],
    ['anything else', 42, 'Không thể lưu dữ liệu.'],
  ])('describes %s', (_label, error, message) => {
    expect(noticeText(describeSaveError(error), 'vi')).toBe(message);
  });
});

describe('closing the window', () => {
  it('stays open while the AI writes', async () => {
    const current = session();
    current.aiBusy = true;
    const destroy = vi.fn(async () => {});
    await current.handleCloseRequest(destroy);
    expect(destroy).not.toHaveBeenCalled();
    expect([current.status, noticeText(current.error, 'vi')]).toEqual(['error', aiBusyCloseMessage]);
  });

  it('waits for the pending save, then closes', async () => {
    const { store, writes } = gatedStore();
    const current = session(store);
    current.setData(library('a'));
    const destroy = vi.fn(async () => {});
    const closing = current.handleCloseRequest(destroy);
    await current.handleCloseRequest(destroy); // ignored while the first runs
    await settle();
    expect(destroy).not.toHaveBeenCalled();
    writes[0]?.finish();
    await closing;
    expect(destroy).toHaveBeenCalledTimes(1);
  });

  it('stays open when the save fails', async () => {
    const { store, writes } = gatedStore();
    const current = session(store);
    current.setData(library('a'));
    const destroy = vi.fn(async () => {});
    const closing = current.handleCloseRequest(destroy);
    await settle();
    writes[0]?.finish(new Error('Không đủ dung lượng để lưu bài viết.'));
    await settle();
    writes[1]?.finish(new Error('Không đủ dung lượng để lưu bài viết.'));
    await closing;
    expect(destroy).not.toHaveBeenCalled();
    expect(current.status).toBe('error');
  });
});
