// Serves the page's production build on loopback the way the desktop host does:
// by exact path, with the media type of the extension and the content security
// policy on the entry document.
import { createServer, type RequestListener, type Server } from 'node:http';
import { readFile } from 'node:fs/promises';
import { extname, join, normalize } from 'node:path';
import { fileURLToPath } from 'node:url';

// A build elsewhere can be served instead, so one person's tests do not read another's build.
const distFolder = process.env.QUILLORA_PAGE_DIST
  ? join(process.env.QUILLORA_PAGE_DIST, '/')
  : fileURLToPath(new URL('../dist/', import.meta.url));
const policyFile = fileURLToPath(new URL('../../assets/content-security-policy.txt', import.meta.url));

const mediaTypes: Record<string, string> = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.jpg': 'image/jpeg',
  '.png': 'image/png',
  '.woff2': 'font/woff2',
  '.wasm': 'application/wasm',
};

export async function productionPolicy(): Promise<string> {
  const lines = (await readFile(policyFile, 'utf8')).split('\n').filter((line) => line.trim() !== '');
  return lines.join('; ');
}

export interface StaticServer {
  origin: string;
  close(): Promise<void>;
}

// `folder` is the page's build by default; the benchmarks serve their own build.
export function serveBuiltPage(policy: string, folder: string = distFolder): Promise<StaticServer> {
  return listen(async (request, response) => {
    const path = new URL(request.url ?? '/', 'http://127.0.0.1').pathname;
    const file = normalize(join(folder, path === '/' ? 'index.html' : path));
    if (!file.startsWith(folder)) {
      response.writeHead(404).end();
      return;
    }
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
}

// Another origin on loopback, serving one script.
export function serveScript(source: string): Promise<StaticServer> {
  return listen((_request, response) => {
    response.writeHead(200, { 'Content-Type': 'text/javascript' }).end(source);
  });
}

async function listen(handler: RequestListener): Promise<StaticServer> {
  const server: Server = createServer(handler);
  await new Promise<void>((resolve) => server.listen(0, '127.0.0.1', resolve));
  const address = server.address();
  if (!address || typeof address === 'string') throw new Error('no server address');
  return {
    origin: `http://127.0.0.1:${address.port}`,
    // A browser keeps its connections open after a page closes; closing waits for none of them.
    close: () =>
      new Promise((resolve) => {
        server.close(() => resolve());
        server.closeAllConnections();
      }),
  };
}
