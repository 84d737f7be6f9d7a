// The save of one keystroke at libraries of 10, 200 and 1,000 articles of about
// 2,000 words: the time of `save` and the bytes it hands to the database, on the
// in-memory IndexedDB of the unit tests (the real database adds its disk write,
// which follows the bytes). QUILLORA_BENCH_BASELINE_STORE names a module with
// another ProjectStore (a copy of an earlier one) measured in alternate series,
// so that a change in the machine's load falls on both.
import { IDBFactory, IDBObjectStore } from 'fake-indexeddb';
import { it, vi } from 'vitest';
import type { ProjectData } from '../src/model/types';
import type { ProjectStore } from '../src/persistence/projectStore';
import { articleBody } from './benchArticle';

// The benchmark configuration builds no page, so the catalogue the page's build
// defines is absent; no message is shown here.
Object.assign(globalThis, { __QUILLORA_MESSAGES__: {} });
const { defaultSettings } = await import('../src/model/defaults');
const { onboardingSample } = await import('../src/model/onboardingSample');
const current = (await import('../src/persistence/projectStore')).ProjectStore;

interface Store {
  load: ProjectStore['load'];
  save: ProjectStore['save'];
}
type StoreClass = new (factory: IDBFactory) => Store;

const sizes = [10, 200, 1000];
const seriesCount = Number(process.env.QUILLORA_BENCH_SERIES ?? 3);
const keysPerSeries = 20;
const body = articleBody(2000);

const library = (count: number): ProjectData => ({
  articles: Array.from({ length: count }, (_, index) => ({
    ...onboardingSample,
    id: `bai-${index}`,
    title: `Bài ${index}`,
    content: body,
  })),
  settings: { ...defaultSettings },
});

const median = (values: number[]) => [...values].sort((left, right) => left - right)[Math.floor(values.length / 2)]!;

// One series: a fresh database holding the library, then keystrokes in its first article, 100 ms apart.
async function series(Store: StoreClass, count: number): Promise<{ ms: number[]; bytes: number[] }> {
  let clock = 1_700_000_000_000;
  const now = vi.spyOn(Date, 'now').mockImplementation(() => clock);
  const store = new Store(new IDBFactory());
  let { data, revision } = await store.load(library(count), { getItem: () => null }, async () => {});
  const written: number[] = [];
  // Counts what each put hands over, as JSON text (near the size of its structured clone).
  const original = IDBObjectStore.prototype.put;
  IDBObjectStore.prototype.put = function (value: unknown, key?: IDBValidKey) {
    written.push(Buffer.byteLength(JSON.stringify(value)));
    return original.call(this, value, key);
  };
  const ms: number[] = [];
  const bytes: number[] = [];
  try {
    for (let key = 0; key < keysPerSeries; key += 1) {
      clock += 100;
      const [first, ...rest] = data.articles;
      data = { ...data, articles: [{ ...first!, content: `${first!.content}a`, updatedAt: clock }, ...rest] };
      written.length = 0;
      const started = performance.now();
      revision = (await store.save(data, revision, false)).revision;
      ms.push(performance.now() - started);
      bytes.push(written.reduce((sum, size) => sum + size, 0));
    }
  } finally {
    IDBObjectStore.prototype.put = original;
    now.mockRestore();
  }
  return { ms, bytes };
}

it('measures the save of one keystroke by library size', async () => {
  const stores: Array<[string, StoreClass]> = [['current', current]];
  const baseline = process.env.QUILLORA_BENCH_BASELINE_STORE;
  if (baseline)
    stores.unshift(['baseline', ((await import(/* @vite-ignore */ baseline)) as { ProjectStore: StoreClass }).ProjectStore]);
  const rows: string[] = [];
  for (const count of sizes) {
    const samples = new Map<string, { ms: number[]; bytes: number[] }>(stores.map(([name]) => [name, { ms: [], bytes: [] }]));
    for (let index = 0; index < seriesCount; index += 1) {
      for (const [name, Store] of index % 2 === 0 ? stores : [...stores].reverse()) {
        const measured = await series(Store, count);
        samples.get(name)!.ms.push(...measured.ms);
        samples.get(name)!.bytes.push(...measured.bytes);
      }
    }
    for (const [name, { ms, bytes }] of samples) {
      rows.push(
        `${String(count).padStart(5)} articles  ${name.padEnd(8)}  ${median(ms).toFixed(2).padStart(8)} ms  ${String(median(bytes)).padStart(10)} bytes`,
      );
    }
  }
  console.log(`One keystroke's save (median of ${seriesCount} × ${keysPerSeries}):\n${rows.join('\n')}`);
});
