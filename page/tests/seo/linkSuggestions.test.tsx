// @vitest-environment jsdom
import { act } from 'react';
import { createRoot, type Root } from 'react-dom/client';
import { afterEach, beforeAll, describe, expect, it, vi } from 'vitest';
import { loadEngine, scoreArticle, type LinkSuggestion } from '../../src/engine';
import type { Article } from '../../src/model/types';
import { makeArticle } from '../fixtures';
import { linkSuggested, stillBodyDelayMs, suggestionsFor, useLinkSuggestions } from '../../src/seo/linkSuggestions';

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

beforeAll(() => loadEngine());

function article(id: string, focusKeyword: string, content = '', publishedUrl?: string): Article {
  return makeArticle({
    id,
    title: `Bài ${id}`,
    focusKeyword,
    content,
    createdAt: 0,
    updatedAt: 0,
    ...(publishedUrl === undefined ? {} : { publishedUrl }),
  });
}

const body = 'Pha cà phê phin mỗi sáng, thêm sữa đặc.';
const library = [
  article('me', 'cà phê phin', body, 'https://quan.vn/me'),
  article('sua', 'sữa đặc', '', 'https://quan.vn/sua-dac'),
  article('phin', 'Cà Phê Phin'),
];

describe('internal link suggestions', () => {
  it('suggests the other articles found in the body, never the article itself', () => {
    expect(suggestionsFor(library, 'me', body, '').map((entry) => [entry.id, entry.text, entry.start])).toEqual([
      ['sua', 'sữa đặc', 31],
      ['phin', 'cà phê phin', 4],
    ]);
  });

  it('links the first unlinked occurrence to the published address, once', () => {
    const linked = linkSuggested(library, 'me', body, '', 'sua');
    expect(linked).toBe('Pha cà phê phin mỗi sáng, thêm [sữa đặc](https://quan.vn/sua-dac).');
    expect(suggestionsFor(library, 'me', linked!, '').map((entry) => entry.id)).toEqual(['phin']);
    // The score's internal link advice now passes on that site.
    const advice = scoreArticle({
      title: '',
      metaDescription: '',
      focusKeyword: '',
      lsiKeywords: [],
      content: linked!,
      siteAddress: 'quan.vn',
    }).advice[0]!;
    expect(advice.status).toBe('passed');
  });

  it.each<[string, string]>([
    ['an unpublished article', 'phin'],
    ['an article that is not suggested', 'me'],
  ])('links nothing for %s', (_, otherId) => {
    expect(linkSuggested(library, 'me', body, '', otherId)).toBeNull();
  });
});

describe('useLinkSuggestions', () => {
  let root: Root | null = null;
  let host: HTMLDivElement;
  afterEach(() => {
    act(() => root?.unmount());
    host?.remove();
    vi.useRealTimers();
  });

  let seen: LinkSuggestion[] = [];
  function Probe({ enabled, content }: { enabled: boolean; content: string }) {
    seen = useLinkSuggestions(enabled, () => library, 'me', content, '').suggestions;
    return null;
  }
  const show = (enabled: boolean, content: string) => act(() => root!.render(<Probe enabled={enabled} content={content} />));

  it('computes when the column opens, then only once the body has been still', () => {
    vi.useFakeTimers();
    host = document.createElement('div');
    document.body.append(host);
    root = createRoot(host);
    show(false, body);
    act(() => vi.advanceTimersByTime(5000));
    expect(seen).toEqual([]);
    show(true, body);
    act(() => vi.advanceTimersByTime(0));
    expect(seen.map((entry) => entry.id)).toEqual(['sua', 'phin']);
    // Typing: nothing changes until the body rests.
    show(true, 'Chỉ còn cà phê phin.');
    act(() => vi.advanceTimersByTime(stillBodyDelayMs - 100));
    show(true, 'Chỉ còn cà phê phin');
    act(() => vi.advanceTimersByTime(stillBodyDelayMs - 100));
    expect(seen.map((entry) => entry.id)).toEqual(['sua', 'phin']);
    act(() => vi.advanceTimersByTime(100));
    expect(seen.map((entry) => entry.id)).toEqual(['phin']);
  });
});
