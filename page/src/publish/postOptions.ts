// The fields SEO people set on every post, beside the body: the slug, the site's
// categories, tags by name, a schedule in the site's time, the featured image and the
// site's SEO plugin. The engine writes them; this side resolves the tags to the site's
// ids and the schedule to GMT.
import { vietnameseSlug, type SeoPlugin, type Term } from '../engine';
import type { Article, WordPressPostOptions } from '../model/types';
import type { Sender } from './runPublishOperation';
import type { ConnectionFields } from './target';
import type { PublishRequest } from './types';
import { runWordPress } from './wordpressPosts';

// What the site's index and categories say, read when the dialog opens.
export interface SiteFacts {
  seoPlugin?: SeoPlugin;
  gmtOffset?: number;
  timeZone?: string;
  categories: Term[];
}

export const proposedSlug = (article: Pick<Article, 'focusKeyword' | 'title'>): string =>
  vietnameseSlug(article.focusKeyword || article.title);

// The options the dialog starts from: the article's own, else the linked post's slug or
// the proposal, and the LSI keywords as tags.
export function optionsOf(
  article: Article,
): Required<Pick<WordPressPostOptions, 'slug' | 'categories' | 'tags'>> & WordPressPostOptions {
  const stored = article.wordpressOptions ?? {};
  return {
    ...stored,
    slug: typeof stored.slug === 'string' ? stored.slug : article.wordpressPost?.slug || proposedSlug(article),
    categories: Array.isArray(stored.categories) ? stored.categories : [],
    tags: Array.isArray(stored.tags) ? stored.tags : [...article.lsiKeywords],
  };
}

// A time typed in the site's zone ("2027-01-02T09:30", seconds optional) as the site's GMT
// form; "" for no time.
export function scheduleGmt(local: string | undefined, gmtOffset = 0): string {
  const match = /^(\d{4})-(\d{2})-(\d{2})T(\d{2}):(\d{2})(?::(\d{2}))?/.exec(local ?? '');
  if (!match) return '';
  const [year, month, day, hour, minute, second = 0] = match
    .slice(1)
    .map((part) => (part === undefined ? 0 : Number(part))) as number[];
  const utc = Date.UTC(year!, month! - 1, day!, hour!, minute!, second) - gmtOffset * 3_600_000;
  return new Date(utc).toISOString().slice(0, 19);
}

export async function readSite(connection: ConnectionFields, send?: Sender): Promise<SiteFacts> {
  const [site, categories] = await Promise.all([
    runWordPress('readWordPressSite', connection, {}, send),
    runWordPress('listWordPressCategories', connection, {}, send),
  ]);
  return {
    ...(site.success && site.seoPlugin ? { seoPlugin: site.seoPlugin } : {}),
    ...(site.success && site.gmtOffset !== undefined ? { gmtOffset: site.gmtOffset } : {}),
    ...(site.success && site.timeZone ? { timeZone: site.timeZone } : {}),
    categories: categories.success ? (categories.terms ?? []) : [],
  };
}

// The request's WordPress members; each tag named is made on the site first (one it has
// already gives its id). A tag the site refuses is left out and named in `missed`: the
// post itself then says whether the site takes it.
// An update sends only what the user set: a post's address, terms and date stay the
// site's unless changed here.
export async function wordPressMembers(
  connection: ConnectionFields,
  article: Article,
  facts: SiteFacts | null,
  { update = false, send }: { update?: boolean; send?: Sender } = {},
): Promise<{ members: Partial<PublishRequest>; missed: string[] }> {
  const stored = article.wordpressOptions ?? {};
  const all = optionsOf(article);
  const options = update
    ? {
        slug: typeof stored.slug === 'string' ? stored.slug : '',
        categories: Array.isArray(stored.categories) ? stored.categories : [],
        tags: Array.isArray(stored.tags) ? stored.tags : [],
        schedule: stored.schedule,
      }
    : all;
  const tagIds: number[] = [];
  for (const name of options.tags) {
    const made = await runWordPress('createWordPressTag', connection, { tagName: name }, send);
    if (made.success && made.terms?.[0]) tagIds.push(made.terms[0].id);
  }
  const dateGmt = scheduleGmt(options.schedule, facts?.gmtOffset);
  const members: Partial<PublishRequest> = {
    ...(options.slug.trim() ? { slug: options.slug.trim() } : {}),
    ...(options.categories.length > 0 ? { categories: options.categories } : {}),
    ...(tagIds.length > 0 ? { tagIds } : {}),
    ...(dateGmt ? { status: 'future' as const, dateGmt } : {}),
    ...(article.featuredImage ? { featuredImage: article.featuredImage } : {}),
    ...(facts?.seoPlugin ? { seoPlugin: facts.seoPlugin } : {}),
  };
  return { members, missed: tagIds.length < options.tags.length ? ['tags'] : [] };
}
