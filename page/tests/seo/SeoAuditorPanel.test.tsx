// @vitest-environment jsdom
import { act } from 'react';
import { createRoot, type Root } from 'react-dom/client';
import { afterEach, beforeAll, describe, expect, it, vi } from 'vitest';
import { loadEngine, type LinkSuggestion, type SeoAdvice, type SeoCheckItem, type SeoScoreResult } from '../../src/engine';
import { SeoAuditorPanel } from '../../src/seo/SeoAuditorPanel';

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

let root: Root | null = null;
let host: HTMLDivElement;

beforeAll(() => loadEngine());
afterEach(() => {
  act(() => root?.unmount());
  host?.remove();
});

const ids = [
  'TITLE_KEYWORD',
  'META_LENGTH',
  'HEADING_H1',
  'HEADING_H2_KEYWORD',
  'FIRST_100_WORDS',
  'CONTENT_LENGTH',
  'FAQ_SECTION',
  'KEYWORD_DENSITY',
  'LSI_COVERAGE',
] as const;

function result(
  totalScore: number,
  passed: readonly string[],
  statuses: readonly SeoAdvice['status'][] = ['failed', 'passed', 'notApplicable', 'notApplicable'],
): SeoScoreResult {
  const checklist = ids.map((id) => ({
    id,
    title: { code: 'seo.h1Many', params: { count: id } },
    passed: passed.includes(id),
    weight: 10,
    points: 0,
    feedback: { code: 'seo.lengthGood', params: { count: id } },
  })) satisfies SeoCheckItem[];
  const adviceIds = ['INTERNAL_LINK', 'EXTERNAL_LINK', 'IMAGE_ALT', 'IMAGE_ALT_KEYWORD'] as const;
  const advice = adviceIds.map((id, index) => ({
    id,
    title: { code: 'seo.internalLinkCheck' },
    status: statuses[index]!,
    feedback: { code: 'seo.internalLinkGood', params: { count: id } },
  })) satisfies SeoAdvice[];
  return { totalScore, checklist, advice };
}

function render(score: SeoScoreResult | null, collapsed = false, onUnifySpelling?: () => void) {
  host = document.createElement('div');
  document.body.append(host);
  root = createRoot(host);
  act(() =>
    root!.render(
      <SeoAuditorPanel
        score={score}
        collapsed={collapsed}
        onToggle={() => {}}
        onOpenDetails={() => {}}
        onPublish={() => {}}
        onUnifySpelling={onUnifySpelling}
      />,
    ),
  );
}

const byTestId = (id: string) => host.querySelector(`[data-testid="${id}"]`) as HTMLElement;

describe('SeoAuditorPanel', () => {
  it.each<[number, string, string]>([
    [59, 'Needs Work', 'text-amber-600'],
    [60, 'Good Quality', 'text-indigo-600'],
    [79, 'Good Quality', 'text-indigo-600'],
    [80, 'Excellent!', 'text-emerald-600'],
  ])('a score of %i reads %j in its band colour', (total, label, colour) => {
    render(result(total, []));
    expect(byTestId('seo-donut-score').textContent).toBe(String(total));
    const heading = [...host.querySelectorAll('p')].find((element) => element.textContent === label);
    expect(heading?.className).toContain(colour);
  });

  it.each<[number, string]>([
    [59, 'bg-amber-100'],
    [79, 'bg-indigo-100'],
    [80, 'bg-emerald-100'],
  ])('the collapsed strip badge for %i uses %s', (total, colour) => {
    render(result(total, []), true);
    const badge = byTestId('seo-collapsed-strip').querySelector('span.rounded-full');
    expect(badge?.textContent).toBe(String(total));
    expect(badge?.className).toContain(colour);
  });

  it('counts each section from its group, and readability from the single H1 rule', () => {
    render(result(40, ['TITLE_KEYWORD', 'META_LENGTH', 'CONTENT_LENGTH', 'LSI_COVERAGE']));
    const counts = ['btn-toggle-seo-onpage', 'btn-toggle-seo-content', 'btn-toggle-seo-readability', 'btn-toggle-seo-density'].map(
      (id) => byTestId(id).textContent?.match(/\d+\/\d+/)?.[0],
    );
    expect(counts).toEqual(['2/4', '1/3', '0/1', '1/2']);
  });

  it("shows the body's spellings of the keyword under density, and the action that unifies them", () => {
    const unify = vi.fn();
    const spellings = [
      { form: 'hòa bình', count: 3 },
      { form: 'hoà bình', count: 1 },
    ];
    render({ ...result(40, []), keywordSpellings: spellings }, false, unify);
    act(() => byTestId('btn-toggle-seo-density').click());
    expect(byTestId('keyword-spellings').textContent).toContain(
      'Từ khóa được viết theo nhiều cách: “hòa bình” (3 lần), “hoà bình” (1 lần).',
    );
    act(() => byTestId('btn-unify-spelling').click());
    expect(unify).toHaveBeenCalledTimes(1);
    expect(byTestId('btn-unify-spelling').textContent).toBe('Thống nhất cách viết');
  });

  it('shows no spellings when the body writes the keyword one way', () => {
    render(result(40, []), false, () => {});
    act(() => byTestId('btn-toggle-seo-density').click());
    expect(byTestId('keyword-spellings')).toBeNull();
  });

  it('opens one section at a time; density items show their feedback', () => {
    render(result(40, ['KEYWORD_DENSITY']));
    act(() => byTestId('btn-toggle-seo-density').click());
    expect(host.textContent).toContain('(KEYWORD_DENSITY từ)');
    expect(host.textContent).toContain('Cần tối ưu');
    act(() => byTestId('btn-toggle-seo-onpage').click());
    expect(host.textContent).not.toContain('(KEYWORD_DENSITY từ)');
    expect(host.textContent).toContain('Chưa đạt');
  });

  // Sections skip renders whose figures and shown lines are unchanged: an open
  // one must still follow a new score.
  it.each<[string, string, (score: SeoScoreResult) => void, string]>([
    [
      'density feedback',
      'btn-toggle-seo-density',
      (score) => (score.checklist[7]!.feedback = { code: 'seo.densityLow', params: { density: '1.25' } }),
      'Mật độ từ khóa hơi thấp (1.25%)',
    ],
    ['an on-page verdict', 'btn-toggle-seo-onpage', (score) => (score.checklist[0]!.passed = true), 'Đạt'],
    [
      'a links advice',
      'btn-toggle-seo-links',
      (score) => (score.advice[0]!.feedback = { code: 'seo.externalLinkGood', params: { count: '3' } }),
      'Bài viết có 3 liên kết ra trang ngoài.',
    ],
    [
      'a content title',
      'btn-toggle-seo-content',
      (score) => (score.checklist[4]!.title = { code: 'seo.openingCheck' }),
      'Từ khóa chính xuất hiện trong 100 từ đầu tiên',
    ],
  ])('an open section shows %s changed by the next score', (_, toggle, change, shown) => {
    render(result(40, []));
    act(() => byTestId(toggle).click());
    expect(host.textContent).not.toContain(shown);
    const next = result(40, []);
    change(next);
    act(() =>
      root!.render(
        <SeoAuditorPanel score={next} collapsed={false} onToggle={() => {}} onOpenDetails={() => {}} onPublish={() => {}} />,
      ),
    );
    expect(host.textContent).toContain(shown);
  });

  it('shows the links and images advice as a group of its own, counting only what applies', () => {
    render(result(40, [], ['failed', 'passed', 'notApplicable', 'notApplicable']));
    expect(byTestId('btn-toggle-seo-links').textContent).toContain('Liên kết & hình ảnh');
    expect(byTestId('btn-toggle-seo-links').textContent).toContain('1/2');
    act(() => byTestId('btn-toggle-seo-links').click());
    const status = (id: string) => byTestId(`seo-advice-${id}`).textContent;
    expect(status('INTERNAL_LINK')).toContain('Chưa đạt');
    expect(status('EXTERNAL_LINK')).toContain('Đạt');
    expect(status('IMAGE_ALT')).toContain('Không áp dụng');
    expect(status('IMAGE_ALT')).toContain('Bài viết có IMAGE_ALT liên kết nội bộ.');
  });

  const suggestion = (id: string, publishedUrl: string): LinkSuggestion => ({
    id,
    title: `Bài ${id}`,
    publishedUrl,
    start: 0,
    length: 6,
    text: 'cà phê',
  });

  it('offers each suggestion with its button, or says an unpublished article must be published first', () => {
    const inserted: string[] = [];
    host = document.createElement('div');
    document.body.append(host);
    root = createRoot(host);
    act(() =>
      root!.render(
        <SeoAuditorPanel
          score={result(40, [])}
          collapsed={false}
          onToggle={() => {}}
          onOpenDetails={() => {}}
          onPublish={() => {}}
          suggestions={[suggestion('a', 'https://quan.vn/a'), suggestion('b', '')]}
          onInsertLink={(id) => inserted.push(id)}
        />,
      ),
    );
    expect(byTestId('link-suggestion-a').textContent).toContain('Bài a');
    expect(byTestId('link-suggestion-a').textContent).toContain('Từ khóa “cà phê” có trong bài');
    expect(byTestId('btn-insert-link-b')).toBeNull();
    expect(byTestId('link-needs-publish-b').textContent).toBe('Bài này cần được xuất bản trước khi chèn liên kết tới nó.');
    act(() => byTestId('btn-insert-link-a').click());
    expect(inserted).toEqual(['a']);
  });

  it('shows 0 and the default totals without a score', () => {
    render(null);
    expect(byTestId('seo-donut-score').textContent).toBe('0');
    expect(byTestId('btn-toggle-seo-onpage').textContent).toContain('0/4');
    expect(byTestId('btn-toggle-seo-density').textContent).toContain('0/2');
  });

  // A CSS animation would redraw the page on every frame while the panel is open.
  it('pulses the Live dot once a second, without a CSS animation', () => {
    vi.useFakeTimers();
    try {
      render(null);
      const dot = byTestId('seo-live-dot');
      const dimmed = () => dot.classList.contains('opacity-40');
      expect(dot.className).not.toContain('animate-');
      expect(dimmed()).toBe(false);
      act(() => vi.advanceTimersByTime(1000));
      expect(dimmed()).toBe(true);
      act(() => vi.advanceTimersByTime(1000));
      expect(dimmed()).toBe(false);
    } finally {
      vi.useRealTimers();
    }
  });
});
