// @vitest-environment jsdom
// The spell-checking switch of the language tab: on unless the settings say off,
// committed with the rest of the settings, told to the host, and shown disabled
// where no host can follow it.
import { useState } from 'react';
import { afterEach, beforeAll, describe, expect, it, vi } from 'vitest';
import { setSpellChecking } from '../../src/host/commands';
import { LanguageProvider } from '../../src/i18n/language';
import type { AppSettings } from '../../src/model/types';
import { validateProjectData } from '../../src/model/validateProjectData';
import { SettingsPage } from '../../src/pages/settings/SettingsPage';
import { settingsStore } from '../../src/settings/settingsStore';
import { twoKeySettings } from '../fixtures';
import { click, render } from './render';

beforeAll(async () => {
  await settingsStore.initialize();
  await settingsStore.save('relay', { provider: 'standalone' });
});

function enterHost(invoke = vi.fn(() => Promise.resolve(null))) {
  Object.assign(window, { __QUILLORA_IN_HOST__: true, __QUILLORA_HOST__: { invoke } });
  return invoke;
}

afterEach(() => {
  delete window.__QUILLORA_IN_HOST__;
  delete window.__QUILLORA_HOST__;
});

// Applies every commit to the settings it passes down, as the shell does.
function Shell({ initial, saved }: { initial: AppSettings; saved(next: AppSettings): void }) {
  const [settings, setSettings] = useState(initial);
  return (
    <LanguageProvider language={settings.language}>
      <SettingsPage
        initialTab="language"
        settings={settings}
        onSaveSettings={(next) => {
          saved(next);
          setSettings(next);
        }}
        articles={[]}
        onExportBackup={() => undefined}
        onImportBackup={() => undefined}
        onResetToSample={() => undefined}
      />
    </LanguageProvider>
  );
}

const renderShell = (settings: Partial<AppSettings> = {}) => {
  const saved = vi.fn<(next: AppSettings) => void>();
  const page = render(<Shell initial={{ ...twoKeySettings('vi'), ...settings }} saved={saved} />);
  return { page, saved, toggle: () => page.get('switch-spell-check') };
};

describe('the spell-checking switch', () => {
  it('is on for settings that never chose, and switching commits the whole settings each time', async () => {
    enterHost();
    const { page, saved, toggle } = renderShell();
    expect(toggle().getAttribute('aria-checked')).toBe('true');
    expect(toggle().textContent).toBe('Đang bật');
    await click(toggle());
    expect(saved).toHaveBeenLastCalledWith({ ...twoKeySettings('vi'), spellCheck: false });
    expect(toggle().getAttribute('aria-checked')).toBe('false');
    expect(toggle().textContent).toBe('Đang tắt');
    await click(toggle());
    expect(saved).toHaveBeenLastCalledWith({ ...twoKeySettings('vi'), spellCheck: true });
    // A language chosen afterwards keeps the switch's choice.
    await click(page.get('lang-option-en'));
    expect(saved).toHaveBeenLastCalledWith({ ...twoKeySettings('en'), spellCheck: true });
    expect(toggle().textContent).toBe('On');
    expect(page.query('spell-check-preview-note')).toBeNull();
  });

  it('shows a stored "off" as off', () => {
    enterHost();
    const { toggle } = renderShell({ spellCheck: false, language: 'en' });
    expect(toggle().getAttribute('aria-checked')).toBe('false');
    expect(toggle().textContent).toBe('Off');
  });

  it('is disabled in the browser preview, with a note saying why', async () => {
    const { page, saved, toggle } = renderShell();
    expect((toggle() as HTMLButtonElement).disabled).toBe(true);
    await click(toggle());
    expect(saved).not.toHaveBeenCalled();
    expect(page.get('spell-check-preview-note').textContent).toBe(
      'Chỉ bật hoặc tắt được trong ứng dụng máy tính. Trong trình duyệt, chính tả do trình duyệt tự kiểm tra.',
    );
  });
});

describe('telling the host', () => {
  it.each([true, false])('sends set_spell_checking with enabled %s', async (enabled) => {
    const invoke = enterHost();
    await setSpellChecking(enabled);
    expect(invoke).toHaveBeenCalledWith('set_spell_checking', { enabled }, undefined);
  });

  it('has no one to tell in the browser preview', async () => {
    await expect(setSpellChecking(false)).resolves.toBeUndefined();
  });
});

describe('stored settings', () => {
  it.each<[string, unknown, boolean]>([
    ['absent', undefined, true],
    ['off', false, true],
    ['on', true, true],
    ['a text', 'false', false],
    ['null', null, false],
  ])('with spellCheck %s are accepted: %s', (_name, spellCheck, accepted) => {
    const data = { articles: [], settings: { ...twoKeySettings('vi'), spellCheck } };
    if (spellCheck === undefined) delete data.settings.spellCheck;
    if (accepted) expect(() => validateProjectData(data)).not.toThrow();
    else expect(() => validateProjectData(data)).toThrow();
  });
});
