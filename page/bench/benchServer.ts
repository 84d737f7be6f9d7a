// Serves the benchmark build (bench/vite.bench.config.ts) on loopback with the
// production content security policy on its documents, as the e2e server does
// for the shipped page.
import { existsSync } from 'node:fs';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { productionPolicy, serveBuiltPage, type StaticServer } from '../e2e/static-server';

export const benchBuild = process.env.QUILLORA_PAGE_BENCH_DIST
  ? join(process.env.QUILLORA_PAGE_BENCH_DIST, '/')
  : fileURLToPath(new URL('../../build/page-bench/', import.meta.url));

export async function serveBenchBuild(): Promise<StaticServer> {
  if (!existsSync(join(benchBuild, 'bench/bare-editor.html'))) {
    throw new Error('no benchmark build: run `npx vite build --config bench/vite.bench.config.ts` in page/');
  }
  return serveBuiltPage(await productionPolicy(), benchBuild);
}
