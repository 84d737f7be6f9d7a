// @vitest-environment jsdom
import { act } from 'react';
import { beforeAll, describe, expect, it, vi } from 'vitest';
import * as engine from '../../src/engine';
import { SeoAuditPage } from '../../src/pages/seo/SeoAuditPage';
import { makeArticle } from '../fixtures';
import { render } from '../pages/render';

// Counted, so the test can show which articles the figures score.
vi.mock('../../src/engine', async (original) => {
  const real = await original<typeof import('../../src/engine')>();
  return { ...real, scoreArticle: vi.fn(real.scoreArticle) };
});

beforeAll(() => engine.loadEngine());

const mixed = makeArticle({ id: 'a', focusKeyword: 'hòa bình', content: '# Hoà bình\n\nhoà bình và hòa bình, HOÀ BÌNH.' });

describe('the audit page and the keyword spellings', () => {
  it('lists the forms and unifies them after a checkpoint, in one change', async () => {
    const order: string[] = [];
    const onCheckpoint = vi.fn(async () => void order.push('checkpoint'));
    const onChangeContent = vi.fn((_id: string, _content: string) => void order.push('change'));
    const page = render(
      <SeoAuditPage
        articles={[mixed]}
        activeId="a"
        onSelect={() => {}}
        onBack={() => {}}
        onChangeContent={onChangeContent}
        onCheckpoint={onCheckpoint}
      />,
    );
    expect(page.get('keyword-spellings').textContent).toContain('“hoà bình” (3 lần), “hòa bình” (1 lần)');
    await act(async () => page.get('btn-unify-spelling').click());
    expect(order).toEqual(['checkpoint', 'change']);
    expect(onChangeContent).toHaveBeenCalledWith('a', '# Hòa bình\n\nhòa bình và hòa bình, HÒA BÌNH.');
  });

  it('offers no action where the body cannot be changed, and no forms for one spelling', () => {
    const page = render(<SeoAuditPage articles={[mixed]} activeId="a" onSelect={() => {}} onBack={() => {}} />);
    expect(page.query('keyword-spellings')).not.toBeNull();
    expect(page.query('btn-unify-spelling')).toBeNull();
    const single = makeArticle({ id: 'b', focusKeyword: 'hòa bình', content: 'hòa bình và hòa bình' });
    page.rerender(<SeoAuditPage articles={[single]} activeId="b" onSelect={() => {}} onBack={() => {}} />);
    expect(page.query('keyword-spellings')).toBeNull();
  });
});

describe('the audit page figures', () => {
  it('score again only the article that changed, and nothing when the page is drawn anew', () => {
    const scoring = vi.mocked(engine.scoreArticle);
    const articles = ['a', 'b', 'c'].map((id) =>
      makeArticle({ id, focusKeyword: 'hòa bình', content: `# Hòa bình ${id}\n\nhòa bình` }),
    );
    const page = (list: typeof articles) => <SeoAuditPage articles={list} activeId="a" onSelect={() => {}} onBack={() => {}} />;
    const shown = render(page(articles));
    const figures = () => [...shown.get('audit-figures').querySelectorAll('p:nth-child(2)')].map((figure) => figure.textContent);
    const first = figures();
    expect(first[0]).toBe('3');
    const before = scoring.mock.calls.length;
    const edited = { ...articles[2]!, content: '' };
    shown.rerender(page([articles[0]!, articles[1]!, edited]));
    expect(scoring.mock.calls.slice(before).map(([input]) => input.content)).toEqual(['']);
    expect(figures()).not.toEqual(first);
    const again = scoring.mock.calls.length;
    render(page([articles[0]!, articles[1]!, edited]));
    // The shown article's own full score, with its advice, is the one call.
    expect(scoring.mock.calls.length).toBe(again + 1);
  });
});
