// The page as built for the keystroke benchmarks: the production page and,
// beside it, the bare editor page (bench/bare-editor.html), outside the page's
// own dist so that the shipped page never carries it.
import { fileURLToPath } from 'node:url';
import { defineConfig, mergeConfig } from 'vite';
import base from '../vite.config';

const fromHere = (path: string) => fileURLToPath(new URL(path, import.meta.url));

export default mergeConfig(
  base,
  defineConfig({
    root: fromHere('..'),
    build: {
      // QUILLORA_PAGE_BENCH_DIST puts it elsewhere, for a build tree of one's own.
      outDir: process.env.QUILLORA_PAGE_BENCH_DIST ?? fromHere('../../build/page-bench'),
      emptyOutDir: true,
      rollupOptions: { input: { index: fromHere('../index.html'), bare: fromHere('bare-editor.html') } },
    },
  }),
);
