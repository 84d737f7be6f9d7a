// @vitest-environment jsdom
import { afterEach, describe, expect, it, vi } from 'vitest';
import { LanguageProvider } from '../../src/i18n/language';
import type { Language } from '../../src/model/types';
import { AboutPage, shortcutRows } from '../../src/pages/about/AboutPage';
import { click, render } from './render';

afterEach(() => {
  delete (window as { __QUILLORA_IN_HOST__?: boolean }).__QUILLORA_IN_HOST__;
  vi.restoreAllMocks();
});

const shownKeys = (container: HTMLElement) =>
  [...container.querySelectorAll('[data-testid="about-shortcuts"] kbd')].map((key) => key.textContent);

describe('the About page', () => {
  it('labels shortcuts with Ctrl outside macOS, Redo as Ctrl + Y', () => {
    const page = render(<AboutPage onBack={() => undefined} />);
    expect(shownKeys(page.container)).toEqual([
      'Ctrl + B',
      'Ctrl + I',
      'Ctrl + Alt + 1',
      'Ctrl + Alt + 2',
      'Ctrl + Alt + 3',
      'Ctrl + Z',
      'Ctrl + Y',
      'Ctrl + S',
    ]);
  });

  it('labels shortcuts with Cmd inside the host on macOS', () => {
    (window as { __QUILLORA_IN_HOST__?: boolean }).__QUILLORA_IN_HOST__ = true;
    vi.spyOn(navigator, 'platform', 'get').mockReturnValue('MacIntel');
    const page = render(<AboutPage onBack={() => undefined} />);
    expect(shownKeys(page.container)).toEqual(shortcutRows(true).map(([keys]) => keys));
    expect(shortcutRows(true)[6]).toEqual(['Cmd + Shift + Z', 'Làm lại thao tác (Redo)']);
  });

  it.each<[Language, string, string]>([
    ['vi', 'Giới Thiệu Quillora Desktop', 'Phiên bản 0.1.7'],
    ['en', 'About Quillora Desktop', 'Version 0.1.7'],
  ])('reads its labels in %s and goes back on request', async (language, title, version) => {
    const onBack = vi.fn();
    const page = render(
      <LanguageProvider language={language}>
        <AboutPage onBack={onBack} />
      </LanguageProvider>,
    );
    expect(page.container.querySelector('h1')?.textContent).toBe(title);
    expect(page.get('about-version').textContent).toBe(version);
    expect(page.container.querySelectorAll('[data-testid^="about-feature-"]')).toHaveLength(4);
    expect(page.container.textContent).toContain('Quillora Desktop');
    await click(page.get('btn-about-back'));
    expect(onBack).toHaveBeenCalledTimes(1);
  });
});
