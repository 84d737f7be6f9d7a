// A WordPress site's posts endpoints as a fetch stand-in: listing with paging, search and
// status, reading one in the edit context, updating and creating. It keeps every request
// so that a test can see what was written.
export interface SitePost {
  id: number;
  title: string;
  content: string;
  excerpt: string;
  status: string;
  slug?: string;
  date_gmt?: string;
  modified_gmt: string;
  meta?: Record<string, string>;
  tags?: Array<{ id: number; name: string }>;
}

export interface SentRequest {
  method: string;
  url: URL;
  body?: Record<string, unknown>;
}

export const site = 'https://blog.example';

function answer(post: SitePost) {
  return {
    id: post.id,
    title: { raw: post.title, rendered: post.title },
    content: { raw: post.content, rendered: '' },
    excerpt: { raw: post.excerpt, rendered: '' },
    status: post.status,
    slug: post.slug ?? `post-${post.id}`,
    link: `${site}/?p=${post.id}`,
    date_gmt: post.date_gmt ?? '2026-12-30T08:00:00',
    modified_gmt: post.modified_gmt,
    categories: [],
    tags: (post.tags ?? []).map((tag) => tag.id),
    featured_media: 0,
    meta: post.meta ?? {},
    _embedded: { 'wp:term': [[], (post.tags ?? []).map((tag) => ({ ...tag, taxonomy: 'post_tag' }))] },
  };
}

const json = (value: unknown, status = 200, headers: Record<string, string> = {}) =>
  new Response(JSON.stringify(value), { status, headers: { 'Content-Type': 'application/json', ...headers } });

// The site's index, categories and tags, where a test needs them.
export interface SiteSetup {
  namespaces?: string[];
  gmtOffset?: number;
  timeZone?: string;
  categories?: Array<{ id: number; name: string }>;
  tags?: Array<{ id: number; name: string }>;
}

export function fakeWordPress(posts: SitePost[], perPage = 20, setup: SiteSetup = {}) {
  const sent: SentRequest[] = [];
  const tags = [...(setup.tags ?? [])];
  let clock = 0;
  const fetch = async (input: RequestInfo | URL, init?: RequestInit): Promise<Response> => {
    const url = new URL(String(input));
    const method = init?.method ?? 'GET';
    const body = typeof init?.body === 'string' ? (JSON.parse(init.body) as Record<string, unknown>) : undefined;
    sent.push({ method, url, ...(body ? { body } : {}) });
    if (url.pathname === '/wp-json' || url.pathname === '/wp-json/') {
      return json({
        namespaces: ['wp/v2', ...(setup.namespaces ?? [])],
        gmt_offset: setup.gmtOffset ?? 0,
        timezone_string: setup.timeZone ?? '',
      });
    }
    const path = url.pathname.replace(/^\/wp-json\/wp\/v2/, '');
    if (path === '/categories' && method === 'GET') {
      const page = Number(url.searchParams.get('page') ?? '1');
      const all = setup.categories ?? [];
      return json(all.slice((page - 1) * 100, page * 100), 200, {
        'X-WP-TotalPages': String(Math.max(1, Math.ceil(all.length / 100))),
      });
    }
    if (path === '/tags' && method === 'POST') {
      const known = tags.find((tag) => tag.name === body?.name);
      if (known) return json({ code: 'term_exists', message: 'exists', data: { status: 400, term_id: known.id } }, 400);
      const made = { id: 900 + tags.length, name: String(body?.name) };
      tags.push(made);
      return json(made, 201);
    }
    if (path === '/posts' && method === 'POST') {
      const made: SitePost = {
        id: 500 + posts.length,
        title: String(body?.title ?? ''),
        content: String(body?.content ?? ''),
        excerpt: String(body?.excerpt ?? ''),
        status: String(body?.status ?? 'draft'),
        modified_gmt: '2027-01-01T06:00:00',
      };
      posts.push(made);
      return json(answer(made), 201);
    }
    if (path === '/posts' && method === 'GET') {
      const statuses = (url.searchParams.get('status') ?? '').split(',');
      const search = (url.searchParams.get('search') ?? '').toLowerCase();
      const found = posts.filter((post) => statuses.includes(post.status) && post.title.toLowerCase().includes(search));
      const page = Number(url.searchParams.get('page') ?? '1');
      const pages = Math.max(1, Math.ceil(found.length / perPage));
      return json(found.slice((page - 1) * perPage, page * perPage).map(answer), 200, { 'X-WP-TotalPages': String(pages) });
    }
    const one = /^\/posts\/(\d+)$/.exec(path);
    const post = one ? posts.find((candidate) => candidate.id === Number(one[1])) : undefined;
    if (one && !post) return json({ code: 'rest_post_invalid_id', message: 'Invalid post ID.' }, 404);
    if (post && method === 'GET') return json(answer(post));
    if (post && method === 'POST') {
      if (typeof body?.title === 'string') post.title = body.title;
      if (typeof body?.content === 'string') post.content = body.content;
      if (typeof body?.excerpt === 'string') post.excerpt = body.excerpt;
      if (typeof body?.status === 'string') post.status = body.status;
      post.modified_gmt = `2027-01-01T06:00:${String((clock += 1)).padStart(2, '0')}`;
      return json(answer(post));
    }
    return json({ message: 'No route' }, 404);
  };
  // A change made on the site by someone else.
  const editOnSite = (id: number, title: string) => {
    const post = posts.find((candidate) => candidate.id === id)!;
    post.title = title;
    post.modified_gmt = `2027-01-01T07:00:${String((clock += 1)).padStart(2, '0')}`;
  };
  return { fetch, sent, posts, tags, editOnSite };
}
