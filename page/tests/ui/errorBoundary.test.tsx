// @vitest-environment jsdom
// A part of the window that throws while it draws shows the failure in its place;
// the rest of the window stays as it was.
import { useState } from 'react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { formatMessage } from '../../src/i18n/messages';
import { LanguageProvider } from '../../src/i18n/language';
import type { Language } from '../../src/model/types';
import { RepurposeDialog } from '../../src/repurpose/RepurposeDialog';
import type { EmailNewsletter } from '../../src/engine';
import type { Repurpose } from '../../src/repurpose/useRepurpose';
import { ErrorBoundary } from '../../src/ui/ErrorBoundary';
import { click, render } from '../pages/render';

beforeEach(() => {
  // React reports a caught failure on the console as well; the test needs none of it.
  vi.spyOn(console, 'error').mockImplementation(() => undefined);
});
afterEach(() => vi.restoreAllMocks());

const failed = (language: Language) => formatMessage({ code: 'page.viewFailed' }, language);

// Draws what it is given: an object where text belongs throws, as an AI answer's did.
function Shows({ value }: { value: unknown }) {
  return <p data-testid="shown">{value as string}</p>;
}

// The window around the boundary, with a counter that must keep working.
function Window({ value, onClose, language = 'vi' }: { value: unknown; onClose?: () => void; language?: Language }) {
  const [count, setCount] = useState(0);
  return (
    <div>
      <button type="button" data-testid="counter" onClick={() => setCount(count + 1)}>
        {count}
      </button>
      <ErrorBoundary language={language} onClose={onClose}>
        <Shows value={value} />
      </ErrorBoundary>
    </div>
  );
}

describe('ErrorBoundary', () => {
  it('draws its part as usual while nothing throws', () => {
    const view = render(<Window value="Chào bạn," />);
    expect(view.get('shown').textContent).toBe('Chào bạn,');
    expect(view.query('view-failed')).toBeNull();
  });

  it('shows a page that failed in its place, keeps the rest working, and draws it again on retry', async () => {
    const view = render(<Window value={{ text: 'Chào' }} />);
    expect(view.get('view-failed').textContent).toContain(failed('vi'));
    expect(view.query('btn-view-close')).toBeNull();
    await click(view.get('counter'));
    expect(view.get('counter').textContent).toBe('1');
    // Retrying what still throws fails again in the same place; once fixed, it draws.
    await click(view.get('btn-view-retry'));
    expect(view.query('view-failed')).not.toBeNull();
    view.rerender(<Window value="Chào bạn," />);
    await click(view.get('btn-view-retry'));
    expect(view.get('shown').textContent).toBe('Chào bạn,');
  });

  it('shows a dialog that failed as a dialog that closes, in the interface language', async () => {
    const onClose = vi.fn();
    const view = render(<Window value={{ text: 'Hi' }} onClose={onClose} language="en" />);
    expect(view.get('view-failed').closest('[role="dialog"]')).not.toBeNull();
    expect(view.get('view-failed').textContent).toContain(failed('en'));
    await click(view.get('btn-view-close'));
    expect(onClose).toHaveBeenCalledTimes(1);
  });

  it('keeps the repurposing dialog with an object for a greeting inside it', async () => {
    const letter = {
      subjectLines: ['Cây héo?'],
      previewText: '',
      greeting: { text: 'Chào bạn' },
      body: 'Tuần này nói về tưới cây.',
      callToAction: { buttonText: 'Đọc bài', targetUrlHint: '#' },
      signOff: 'Thân ái.',
    } as unknown as EmailNewsletter;
    const repurpose = {
      tab: 'email',
      choices: { style: 'expert', duration: 60, platform: 'facebook' },
      results: { rewrite: null, tiktok: null, social: null, email: letter },
      busy: false,
      copied: false,
      applied: false,
    } as unknown as Repurpose;
    const onClose = vi.fn();
    const view = render(
      <LanguageProvider language="vi">
        <p data-testid="title-field">Cây cảnh</p>
        <ErrorBoundary language="vi" onClose={onClose}>
          <RepurposeDialog repurpose={repurpose} onClose={onClose} />
        </ErrorBoundary>
      </LanguageProvider>,
    );
    expect(view.get('view-failed').textContent).toContain(failed('vi'));
    expect(view.query('modal-multi-channel-repurposing')).toBeNull();
    expect(view.get('title-field').textContent).toBe('Cây cảnh');
    await click(view.get('btn-view-close'));
    expect(onClose).toHaveBeenCalledTimes(1);
  });
});
