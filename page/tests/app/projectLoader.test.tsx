// @vitest-environment jsdom
import { StrictMode } from 'react';
import { IDBFactory } from 'fake-indexeddb';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { ProjectLoader } from '../../src/app/ProjectLoader';
import type { HostBridge } from '../../src/host/bridge';
import { SettingsStore } from '../../src/settings/settingsStore';
import { createMemoryVaultBackend, hostVaultBackend } from '../../src/settings/vaultBackends';
import { ProjectStore } from '../../src/persistence/projectStore';
import { render, settle } from '../pages/render';
import { vietnamese } from '../messageFixtures';

const unknownLoadFailure = vietnamese('page.unknownLoadFailure');

// The host's own sentence when the system keyring cannot be opened.
const keychainMessage = 'Không thể mở hoặc lưu Keychain. Hãy mở khóa Keychain đăng nhập và cho phép Quillora truy cập.';

function installHost(invoke: HostBridge['invoke']) {
  Object.assign(window, { __QUILLORA_IN_HOST__: true, __QUILLORA_HOST__: { invoke } });
}

afterEach(() => {
  delete window.__QUILLORA_IN_HOST__;
  delete window.__QUILLORA_HOST__;
  localStorage.clear();
});

const opened = () => <p data-testid="opened">opened</p>;

describe('ProjectLoader', () => {
  it('shows the host’s keychain message when the vault cannot be read', async () => {
    installHost(vi.fn().mockRejectedValue(keychainMessage));
    const view = render(
      <ProjectLoader store={new ProjectStore(new IDBFactory())} settings={new SettingsStore(hostVaultBackend)} storage={localStorage}>
        {opened}
      </ProjectLoader>,
    );
    await settle();
    const alert = view.container.querySelector('[role="alert"]');
    expect(alert?.textContent).toContain('Chưa thể mở dữ liệu Quillora');
    expect(alert?.textContent).toContain(keychainMessage);
    expect(alert?.textContent).not.toContain(unknownLoadFailure);
  });

  it('starts once under StrictMode and opens the first start', async () => {
    const store = new ProjectStore(new IDBFactory());
    const load = vi.spyOn(store, 'load');
    const view = render(
      <StrictMode>
        <ProjectLoader store={store} settings={new SettingsStore(createMemoryVaultBackend())} storage={localStorage}>
          {opened}
        </ProjectLoader>
      </StrictMode>,
    );
    // The first start writes to IndexedDB, which takes a few more turns.
    await vi.waitFor(async () => {
      await settle();
      expect(view.container.textContent).toBe('opened');
    });
    expect(load).toHaveBeenCalledTimes(1);
  });
});
