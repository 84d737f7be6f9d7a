// Stand-ins for the publishing targets, on 127.0.0.1 only, and the private real
// WordPress of scripts/wordpress. The shop and the webhook receiver send no CORS
// headers unless `cors` is set, like the real services; both record what reached them.
import { spawnSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { createServer as createHttpServer, type IncomingMessage, type Server, type ServerResponse } from 'node:http';
import { createServer as createHttpsServer } from 'node:https';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import type { Browser, BrowserContext } from 'playwright-core';

export interface Received {
  method: string;
  path: string;
  headers: [string, string][];
  body: string;
}

export interface StandIn {
  origin: string;
  received: Received[];
  // Answer as if the service allowed any origin (the preview's success paths).
  cors: boolean;
  close(): Promise<void>;
}

type Answer = { status: number; body?: unknown };

// Haravan's admin API, keyed on the access token. The articles it made are kept, so one
// can be read and updated in place, each write a later updated_at.
export const haravanTokens = { good: 'hrv-good-token', noBlog: 'hrv-no-blog', expired: 'hrv-expired', invalid: 'hrv-invalid' };

export interface ShopArticle {
  id: number;
  blog_id: number;
  handle: string;
  title: string;
  published: boolean;
  updated_at: string;
}
export type ShopArticles = Map<number, ShopArticle>;
let shopClock = 0;
export const shopStamp = () => new Date(Date.UTC(2027, 0, 1, 6, 0, (shopClock += 1))).toISOString();

function haravanAnswer(request: Received, articles: number, kept: ShopArticles): Answer {
  const token = request.headers.find(([name]) => name === 'x-haravan-access-token')?.[1];
  if (token === haravanTokens.expired)
    return { status: 401, body: { errors: '[API] Invalid API key or access token (unrecognized login or wrong password)' } };
  if (request.method === 'GET' && request.path === '/web/blogs.json') {
    return {
      status: 200,
      body: {
        blogs:
          token === haravanTokens.noBlog
            ? []
            : [
                { id: 1001, title: 'Tin tức', handle: 'news' },
                { id: 1002, title: 'Khác' },
              ],
      },
    };
  }
  const article = /^\/web\/blogs\/(\w+)\/articles\.json$/.exec(request.path);
  if (request.method === 'POST' && article) {
    if (token === haravanTokens.invalid)
      return { status: 422, body: { errors: { title: ["can't be blank"], body_html: ['is too long'] } } };
    const sent = JSON.parse(request.body) as { article: { title: string; published: boolean } };
    const made: ShopArticle = {
      id: 5000 + articles,
      blog_id: Number(article[1]),
      handle: `bai-viet-${articles}`,
      title: sent.article.title,
      published: sent.article.published,
      updated_at: shopStamp(),
    };
    kept.set(made.id, made);
    return { status: 201, body: { article: made } };
  }
  const one = /^\/web\/blogs\/\w+\/articles\/(\d+)\.json$/.exec(request.path);
  const found = one ? kept.get(Number(one[1])) : undefined;
  if (found && request.method === 'GET') return { status: 200, body: { article: found } };
  if (found && request.method === 'PUT') {
    const sent = JSON.parse(request.body) as { article: { title: string; published: boolean } };
    Object.assign(found, { title: sent.article.title, published: sent.article.published, updated_at: shopStamp() });
    return { status: 200, body: { article: found } };
  }
  return { status: 404, body: { errors: 'Not Found' } };
}

// A webhook receiver; its users/me route stands in for a WordPress whose error
// message quotes the password it was sent.
function webhookAnswer(request: Received, origin: string, deliveries: number): Answer {
  if (request.path === '/wp-json/wp/v2/users/me') {
    const basic = request.headers.find(([name]) => name === 'authorization')?.[1] ?? '';
    const password = Buffer.from(basic.replace(/^Basic /, ''), 'base64')
      .toString('latin1')
      .split(':')[1];
    return { status: 401, body: { code: 'incorrect_password', message: `The password ${password} is not correct.` } };
  }
  if (request.method !== 'POST') return { status: 404 };
  return { status: 200, body: { ok: true, url: `${origin}/landing/${deliveries}` } };
}

export function selfSignedCertificate(): { key: Buffer; cert: Buffer } {
  const folder = mkdtempSync(join(tmpdir(), 'quillora-stand-in-'));
  try {
    const made = spawnSync('openssl', [
      'req',
      '-x509',
      '-newkey',
      'ec',
      '-pkeyopt',
      'ec_paramgen_curve:prime256v1',
      '-nodes',
      '-days',
      '1',
      '-subj',
      '/CN=127.0.0.1',
      '-addext',
      'subjectAltName=IP:127.0.0.1',
      '-keyout',
      join(folder, 'key.pem'),
      '-out',
      join(folder, 'cert.pem'),
    ]);
    if (made.status !== 0) throw new Error(`openssl failed: ${String(made.stderr)}`);
    return { key: readFileSync(join(folder, 'key.pem')), cert: readFileSync(join(folder, 'cert.pem')) };
  } finally {
    rmSync(folder, { recursive: true, force: true });
  }
}

function standIn(secure: boolean, answer: (request: Received, origin: string, count: number) => Answer): Promise<StandIn> {
  const state = { origin: '', received: [] as Received[], cors: false };
  let count = 0;
  const handle = (message: IncomingMessage, response: ServerResponse) => {
    const chunks: Buffer[] = [];
    message.on('data', (chunk: Buffer) => chunks.push(chunk));
    message.on('end', () => {
      const headers: [string, string][] = [];
      for (let i = 0; i < message.rawHeaders.length; i += 2)
        headers.push([message.rawHeaders[i]!.toLowerCase(), message.rawHeaders[i + 1]!]);
      const request: Received = {
        method: message.method ?? '',
        path: message.url ?? '',
        headers,
        body: Buffer.concat(chunks).toString('utf8'),
      };
      state.received.push(request);
      const allow: Record<string, string> = {};
      if (state.cors && message.headers.origin) {
        allow['Access-Control-Allow-Origin'] = message.headers.origin;
        allow['Access-Control-Allow-Methods'] = 'GET, POST, PUT';
        allow['Access-Control-Allow-Headers'] = message.headers['access-control-request-headers'] ?? '';
      }
      if (request.method === 'OPTIONS') {
        response.writeHead(204, allow).end();
        return;
      }
      if (request.method === 'POST') count += 1;
      const { status, body } = answer(request, state.origin, count);
      const text = body === undefined ? '' : JSON.stringify(body);
      response.writeHead(status, { ...allow, 'Content-Type': 'application/json; charset=utf-8', 'Set-Cookie': 'stand-in=1' }).end(text);
    });
  };
  const server: Server = secure ? createHttpsServer(selfSignedCertificate(), handle) : createHttpServer(handle);
  return new Promise((resolve) => {
    server.listen(0, '127.0.0.1', () => {
      const address = server.address();
      if (!address || typeof address === 'string') throw new Error('no stand-in address');
      state.origin = `${secure ? 'https' : 'http'}://127.0.0.1:${address.port}`;
      resolve(Object.assign(state, { close: () => new Promise<void>((done) => server.close(() => done())) }));
    });
  });
}

export async function startHaravanStandIn(): Promise<StandIn & { articles: ShopArticles }> {
  const articles: ShopArticles = new Map();
  return Object.assign(await standIn(true, (request, _origin, count) => haravanAnswer(request, count, articles)), { articles });
}
export const startWebhookReceiver = () => standIn(false, webhookAnswer);

// The page as the user sees it, trusting the stand-in's certificate in this browser only.
export async function openPublishingContext(browser: Browser, viewport = { width: 1280, height: 800 }): Promise<BrowserContext> {
  const context = await browser.newContext({ viewport, ignoreHTTPSErrors: true });
  await context.route(
    (url) => url.hostname !== '127.0.0.1' && url.hostname !== 'localhost',
    (route) => route.abort(),
  );
  return context;
}

export interface WordPressSite {
  url: string;
  user: string;
  applicationPassword: string;
  folder: string;
}

const wordpressScripts = fileURLToPath(new URL('../../scripts/wordpress/', import.meta.url));

// The private WordPress, or the reason it cannot run here (start.sh exit 77).
export function startWordPress(): WordPressSite | { skipped: string } {
  const folder = mkdtempSync(join(tmpdir(), 'quillora-wordpress-'));
  const started = spawnSync(join(wordpressScripts, 'start.sh'), [folder], { encoding: 'utf8', timeout: 60_000 });
  if (started.status === 77) return { skipped: started.stderr.trim() };
  if (started.status !== 0) throw new Error(`scripts/wordpress/start.sh failed: ${started.stderr}`);
  const env = Object.fromEntries(
    readFileSync(join(folder, 'wordpress.env'), 'utf8')
      .split('\n')
      .filter((line) => line.includes('='))
      .map((line) => [line.slice(0, line.indexOf('=')), line.slice(line.indexOf('=') + 1).replace(/^'|'$/g, '')]),
  );
  return { url: env.WORDPRESS_URL!, user: env.WORDPRESS_USER!, applicationPassword: env.WORDPRESS_APP_PASSWORD!, folder };
}

export function stopWordPress(site: WordPressSite): void {
  spawnSync(join(wordpressScripts, 'stop.sh'), [site.folder]);
  rmSync(site.folder, { recursive: true, force: true });
}

// WordPress's own block parser on a stored post.
export function blockNames(site: WordPressSite, id: number): string[] {
  const listed = spawnSync('php', [join(wordpressScripts, 'block-names.php'), site.folder, String(id)], { encoding: 'utf8' });
  if (listed.status !== 0) throw new Error(`block-names.php failed: ${listed.stderr}`);
  return listed.stdout.split('\n').filter(Boolean);
}

// A REST call as the run's user, read back outside the page.
export async function wordpressApi(
  site: WordPressSite,
  path: string,
  password = site.applicationPassword,
  init: RequestInit = {},
): Promise<{ status: number; body: Record<string, unknown> }> {
  const authorization = `Basic ${Buffer.from(`${site.user}:${password}`, 'latin1').toString('base64')}`;
  const response = await fetch(`${site.url}/wp-json/wp/v2${path}`, {
    ...init,
    headers: { Authorization: authorization, 'Content-Type': 'application/json' },
  });
  return { status: response.status, body: (await response.json()) as Record<string, unknown> };
}
