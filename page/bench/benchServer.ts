// Serves the benchmark build (bench/vite.bench.config.ts) on loopback with the
// production content security policy on its documents, as the e2e server does
// for the shipped page.
import { existsSync } from 'node:fs';
import { readFile } from 'node:fs/promises';
import { createServer } from 'node:http';
import { extname, join, normalize } from 'node:path';
import { fileURLToPath } from 'node:url';
import { productionPolicy, type StaticServer } from '../e2e/static-server';

export const benchBuild = fileURLToPath(new URL('../../build/page-bench/', import.meta.url));

const mediaTypes: Record<string, string> = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.jpg': 'image/jpeg',
  '.png': 'image/png',
  '.woff2': 'font/woff2',
  '.wasm': 'application/wasm',
};

export async function serveBenchBuild(): Promise<StaticServer> {
  if (!existsSync(join(benchBuild, 'bench/bare-editor.html'))) {
    throw new Error('no benchmark build: run `npx vite build --config bench/vite.bench.config.ts` in page/');
  }
  const policy = await productionPolicy();
  const server = createServer(async (request, response) => {
    const path = new URL(request.url ?? '/', 'http://127.0.0.1').pathname;
    const file = normalize(join(benchBuild, path === '/' ? 'index.html' : path));
    if (!file.startsWith(benchBuild)) return void response.writeHead(404).end();
    try {
      const body = await readFile(file);
      const type = mediaTypes[extname(file)] ?? 'application/octet-stream';
      const headers: Record<string, string> = { 'Content-Type': type };
      if (type.startsWith('text/html')) headers['Content-Security-Policy'] = policy;
      response.writeHead(200, headers).end(body);
    } catch {
      response.writeHead(404).end();
    }
  });
  await new Promise<void>((resolve) => server.listen(0, '127.0.0.1', resolve));
  const address = server.address() as { port: number };
  return {
    origin: `http://127.0.0.1:${address.port}`,
    close: () => new Promise<void>((resolve) => server.close(() => resolve())),
  };
}
