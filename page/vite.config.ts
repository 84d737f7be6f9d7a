import { readdirSync, readFileSync } from 'node:fs';
import { fileURLToPath } from 'node:url';
import type { Plugin } from 'vite';
import { defineConfig } from 'vitest/config';
import react from '@vitejs/plugin-react';
import tailwindcss from '@tailwindcss/vite';

const fromHere = (path: string) => fileURLToPath(new URL(path, import.meta.url));

// The engine is built by CMake (Emscripten) outside the page tree.
const engineModule = process.env.QUILLORA_ENGINE_MODULE ?? fromHere('../build/core-wasm/quillora_engine.mjs');

// Development keeps the production directives but allows the dev server's inline
// preamble and its WebSocket.
const developmentPolicy = readFileSync(fromHere('../assets/content-security-policy.dev.txt'), 'utf8')
  .split('\n')
  .filter((line) => line.trim() !== '')
  .join('; ');

// What the page shares with the host, written once; the page reads it as __QUILLORA_SHARED__.
const sharedConstants: unknown = JSON.parse(readFileSync(fromHere('../assets/shared-constants.json'), 'utf8'));

// The message catalogue, one file per area, merged; the page reads it as __QUILLORA_MESSAGES__.
const messagesFolder = fromHere('../assets/messages/');
const messageCatalogue: unknown = Object.assign(
  {},
  ...readdirSync(messagesFolder)
    .filter((name) => name.endsWith('.json'))
    .sort()
    .map((name) => JSON.parse(readFileSync(messagesFolder + name, 'utf8')) as object),
);

// The three images keep fixed names under /assets/, as the host's document table expects.
const fixedImages = ['avatar.jpg', 'feather-logo.png', 'building.jpg'];

function emitFixedImages(): Plugin {
  return {
    name: 'quillora-fixed-images',
    generateBundle() {
      for (const name of fixedImages) {
        this.emitFile({ type: 'asset', fileName: `assets/${name}`, source: readFileSync(fromHere(`../assets/${name}`)) });
      }
    },
    configureServer(server) {
      server.middlewares.use((request, response, next) => {
        const name = request.url?.replace(/^\/assets\//, '');
        if (!name || !fixedImages.includes(name)) return next();
        response.setHeader('Content-Type', name.endsWith('.png') ? 'image/png' : 'image/jpeg');
        response.end(readFileSync(fromHere(`../assets/${name}`)));
      });
    },
  };
}

// The bundled typeface: WOFF2 only (every engine the page runs in reads it, and the
// host embeds every emitted file), with the regular weight of the Latin and
// Vietnamese ranges preloaded, as the first screen needs them.
const typefaceStyles = /@fontsource\/plus-jakarta-sans\/.*\.css$/;
const preloadedFaces = /^assets\/plus-jakarta-sans-(latin|vietnamese)-400-normal-[\w-]+\.woff2$/;

function bundledTypeface(): Plugin {
  return {
    name: 'quillora-bundled-typeface',
    enforce: 'pre',
    transform(code, id) {
      if (!typefaceStyles.test(id)) return;
      return code.replace(/,\s*url\([^)]*\.woff\) format\('woff'\)/g, '');
    },
    transformIndexHtml: {
      order: 'post',
      handler(_html, context) {
        return Object.keys(context.bundle ?? {})
          .filter((fileName) => preloadedFaces.test(fileName))
          .sort()
          .map((fileName) => ({
            tag: 'link',
            attrs: { rel: 'preload', href: `/${fileName}`, as: 'font', type: 'font/woff2', crossorigin: '' },
            injectTo: 'head' as const,
          }));
      },
    },
  };
}

export default defineConfig({
  plugins: [react(), tailwindcss(), emitFixedImages(), bundledTypeface()],
  resolve: { alias: { '@quillora/engine-wasm': engineModule } },
  define: { __QUILLORA_SHARED__: JSON.stringify(sharedConstants), __QUILLORA_MESSAGES__: JSON.stringify(messageCatalogue) },
  build: { target: 'es2022', assetsInlineLimit: 0, chunkSizeWarningLimit: 4096 },
  server: { host: '127.0.0.1', port: 5173, strictPort: true, headers: { 'Content-Security-Policy': developmentPolicy } },
  test: { environment: 'node', include: ['tests/**/*.test.ts', 'tests/**/*.test.tsx'] },
});
