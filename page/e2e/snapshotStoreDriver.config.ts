// The store scenarios (snapshotStoreDriver.ts) built as one script for a page,
// window.snapshotStore: the end-to-end test loads it into Chromium, the desktop
// test into the program's web view.
import { fileURLToPath } from 'node:url';
import { defineConfig } from 'vite';
import base from '../vite.config';

export default defineConfig({
  logLevel: 'silent',
  // A library build replaces no `process.env` of the dependencies by itself.
  define: { ...base.define, 'process.env.NODE_ENV': JSON.stringify('production') },
  build: {
    target: 'es2022',
    minify: false,
    emptyOutDir: true,
    lib: {
      entry: fileURLToPath(new URL('./snapshotStoreDriver.ts', import.meta.url)),
      formats: ['iife'],
      name: 'snapshotStore',
      fileName: () => 'snapshot-store.js',
    },
  },
});
