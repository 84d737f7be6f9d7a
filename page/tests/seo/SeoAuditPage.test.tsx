// @vitest-environment jsdom
import { act } from 'react';
import { beforeAll, describe, expect, it, vi } from 'vitest';
import { loadEngine } from '../../src/engine';
import { SeoAuditPage } from '../../src/pages/seo/SeoAuditPage';
import { makeArticle } from '../fixtures';
import { render } from '../pages/render';

beforeAll(() => loadEngine());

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
