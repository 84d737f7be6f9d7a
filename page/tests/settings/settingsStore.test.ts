import { describe, expect, it, vi } from 'vitest';
import { isInsecureUrl } from '../../src/settings/isInsecureUrl';
import { secretStorageNote } from '../../src/settings/secretStorageNote';
import { SettingsStore } from '../../src/settings/settingsStore';
import { createMemoryVaultBackend } from '../../src/settings/vaultBackends';
import type { VaultBackend, VaultDocument } from '../../src/host/vaultTypes';
import { vietnamese } from '../messageFixtures';

const legacyNotJsonMessage = vietnamese('page.legacySettingsNotJson');
const legacyNotObjectMessage = vietnamese('page.legacySettingsNotObject');
const malformedVaultMessage = vietnamese('page.malformedVault');
const unreadableVaultMessage = vietnamese('page.unreadableVault');
const vaultNotReadyMessage = vietnamese('page.vaultNotReady');
const vaultSaveFailedMessage = vietnamese('page.vaultSaveFailed');
const invalidSectionMessage = vietnamese('page.invalidSection');

const canary = 'CANARY+secret/ü';
const gemini = { geminiApiKey: canary, geminiApiKeys: [canary] };
const wordpress = { siteUrl: 'https://blog.example', username: 'an', applicationPassword: 'pw' };

async function readyStore(backend: VaultBackend = createMemoryVaultBackend()) {
  const store = new SettingsStore(backend);
  await store.initialize();
  return store;
}

function backendReading(document: unknown): VaultBackend {
  return { read: async () => document as VaultDocument, write: vi.fn() };
}

describe('initialize', () => {
  it.each<[string, unknown, string]>([
    ['a negative revision', { revision: -1, data: {}, mode: 'keychain' }, unreadableVaultMessage],
    ['a fractional revision', { revision: 1.5, data: {}, mode: 'keychain' }, unreadableVaultMessage],
    ['an unsafe revision', { revision: 2 ** 53, data: {}, mode: 'keychain' }, unreadableVaultMessage],
    ['no data', { revision: 0, mode: 'keychain' }, unreadableVaultMessage],
    ['an unknown mode', { revision: 0, data: {}, mode: 'cloud' }, unreadableVaultMessage],
    ['a sixth section', { revision: 0, data: { dropbox: {} }, mode: 'keychain' }, malformedVaultMessage],
    ['a misshapen section', { revision: 0, data: { gemini: { geminiApiKey: 1 } }, mode: 'keychain' }, invalidSectionMessage],
  ])('refuses %s', async (_label, document, message) => {
    const store = new SettingsStore(backendReading(document));
    await expect(store.initialize()).rejects.toThrow(message);
    expect(() => store.get('gemini')).toThrow(vaultNotReadyMessage);
    expect(store.mode).toBe('session');
  });

  it('keeps a copy of a good document and hands out copies', async () => {
    const store = await readyStore(backendReading({ revision: 3, data: { wordpress }, mode: 'keychain' }));
    expect(store.mode).toBe('keychain');
    const copy = store.get('wordpress');
    expect(copy).toEqual(wordpress);
    copy!.username = 'changed';
    expect(store.get('wordpress')?.username).toBe('an');
    expect(store.get('haravan')).toBeUndefined();
  });
});

describe('save', () => {
  it('writes only what changed, key order included', async () => {
    const backend = createMemoryVaultBackend();
    const write = vi.spyOn(backend, 'write');
    const store = await readyStore(backend);
    await store.save('wordpress', wordpress);
    await store.save('wordpress', { ...wordpress });
    expect(write).toHaveBeenCalledTimes(1);
    await store.save('wordpress', { username: 'an', siteUrl: 'https://blog.example', applicationPassword: 'pw' });
    expect(write).toHaveBeenCalledTimes(2);
  });

  it('refuses a misshapen section at once, queueing nothing', async () => {
    const backend = createMemoryVaultBackend();
    const write = vi.spyOn(backend, 'write');
    const store = await readyStore(backend);
    expect(() => store.save('gemini', { geminiApiKey: '', geminiApiKeys: [1 as unknown as string] })).toThrow(invalidSectionMessage);
    expect(() =>
      store.save('webhook', { webhookUrl: 'https://x', customHeaders: { a: 1 } as unknown as Record<string, string> }),
    ).toThrow(invalidSectionMessage);
    expect(write).not.toHaveBeenCalled();
  });

  it('lands two saves started together, the second on the first one’s revision', async () => {
    const backend = createMemoryVaultBackend();
    const write = vi.spyOn(backend, 'write');
    const store = await readyStore(backend);
    await Promise.all([store.save('gemini', gemini), store.save('wordpress', wordpress)]);
    expect(write.mock.calls.map((call) => call[1])).toEqual([0, 1]);
    expect((await backend.read()).data).toEqual({ gemini, wordpress });
  });

  it('keeps the old document when another window wrote first, without echoing the reason', async () => {
    const backend = createMemoryVaultBackend();
    const first = await readyStore(backend);
    const second = await readyStore(backend);
    await first.save('gemini', gemini);
    await expect(second.save('wordpress', wordpress)).rejects.toThrow(vaultSaveFailedMessage);
    expect(second.get('wordpress')).toBeUndefined();
    await expect(second.save('wordpress', wordpress)).rejects.toThrow(vaultSaveFailedMessage);
  });

  it('copies the value when called, not when written', async () => {
    const store = await readyStore();
    const value = { ...wordpress };
    const saving = store.save('wordpress', value);
    value.username = 'late change';
    await saving;
    expect(store.get('wordpress')?.username).toBe('an');
  });
});

describe('importMissing', () => {
  const storageOf = (items: Record<string, string>) => ({ getItem: (key: string) => items[key] ?? null });

  it('moves keys and legacy connections into an empty vault, never over existing sections', async () => {
    const backend = createMemoryVaultBackend();
    const store = await readyStore(backend);
    await store.save('haravan', { shopDomain: 'shop.myharavan.com', accessToken: 'kept' });
    await store.importMissing(
      gemini,
      storageOf({
        quillora_wp_config: JSON.stringify(wordpress),
        quillora_haravan_config: JSON.stringify({ shopDomain: 'other', accessToken: 'old' }),
      }),
    );
    expect((await backend.read()).data).toEqual({
      haravan: { shopDomain: 'shop.myharavan.com', accessToken: 'kept' },
      gemini,
      wordpress,
    });
  });

  it.each<[string, string, string]>([
    ['text that is not JSON', '{wp', legacyNotJsonMessage],
    ['a list', '[]', legacyNotObjectMessage],
  ])('saves nothing at all when a legacy entry is %s', async (_label, text, message) => {
    const backend = createMemoryVaultBackend();
    const store = await readyStore(backend);
    await expect(store.importMissing(gemini, storageOf({ quillora_wp_config: text }))).rejects.toThrow(message);
    expect((await backend.read()).revision).toBe(0);
  });
});

describe('isInsecureUrl', () => {
  it.each<[string, boolean]>([
    ['', false],
    ['https://blog.example', false],
    ['blog.example', false],
    ['http://localhost:8080/wp', false],
    ['http://127.0.0.1', false],
    ['http://LOCALHOST:8080', false],
    // The security policy cannot name the IPv6 loopback, so the page refuses it too.
    ['http://[::1]:3000', true],
    ['http://localhost.exfil.test', true],
    ['http://127.0.0.1.exfil.test:8080', true],
    ['http://blog.example', true],
    ['http://192.168.1.2', true],
    ['https://user:pass@blog.example', true],
    ['ftp://blog.example', true],
    ['https://exa mple', true],
  ])('%j refused: %s', (address, refused) => {
    expect(isInsecureUrl(address)).toBe(refused);
  });
});

describe('secretStorageNote', () => {
  it.each<[Parameters<typeof secretStorageNote>, string]>([
    [
      ['keychain', 'vi', 'macos'],
      'API key và mật khẩu kết nối được lưu trong Keychain của tài khoản macOS. Bản sao lưu bài viết không chứa thông tin này.',
    ],
    [
      ['keychain', 'en', 'linux'],
      'API keys and connection passwords are stored in your system keyring and excluded from article backups.',
    ],
    [
      ['protected', 'en', 'windows'],
      'API keys and connection passwords are encrypted for your Windows account and excluded from article backups.',
    ],
    [
      ['session', 'vi', 'browser'],
      'Chế độ xem trước: API key và mật khẩu chỉ được giữ trong phiên đang mở. Bạn cần nhập lại khi mở phiên mới.',
    ],
    [['session', 'fr', 'browser'], 'Preview mode: credentials are kept only for this session. Enter them again in a new session.'],
  ])('%j', (args, note) => {
    expect(secretStorageNote(...args)).toBe(note);
  });
});
