// @vitest-environment jsdom
import { describe, expect, it } from 'vitest';
import { LanguageProvider, useLanguage, useText } from '../../src/i18n/language';
import type { Language } from '../../src/model/types';
import { render } from '../pages/render';

function Probe() {
  const text = useText();
  return (
    <p data-testid="probe" lang={useLanguage()}>
      {text.common.close}
    </p>
  );
}

describe('the interface language context', () => {
  it.each<[string, Language | undefined, string]>([
    ['outside any provider reads Vietnamese', undefined, 'Đóng'],
    ['Vietnamese', 'vi', 'Đóng'],
    ['English', 'en', 'Close'],
  ])('%s', (_name, language, label) => {
    const view = render(
      language ? (
        <LanguageProvider language={language}>
          <Probe />
        </LanguageProvider>
      ) : (
        <Probe />
      ),
    );
    expect(view.get('probe').textContent).toBe(label);
    expect(view.get('probe').lang).toBe(language ?? 'vi');
  });

  it('the nearest provider wins and a change reaches the screens at once', () => {
    const tree = (inner: Language) => (
      <LanguageProvider language="vi">
        <LanguageProvider language={inner}>
          <Probe />
        </LanguageProvider>
      </LanguageProvider>
    );
    const view = render(tree('en'));
    expect(view.get('probe').textContent).toBe('Close');
    view.rerender(tree('vi'));
    expect(view.get('probe').textContent).toBe('Đóng');
  });
});
