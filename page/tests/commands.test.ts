import { afterEach, describe, expect, it, vi } from 'vitest';
import { type HostBridge } from '../src/host/bridge';
import {
  allowConnectionTest,
  fetchImage,
  readSecretVault,
  relayChatAction,
  requestTalveraRelay,
  setInterfaceLanguage,
  writeSecretVault,
} from '../src/host/commands';
import { MessageError } from '../src/i18n/messages';

function installHost(invoke: HostBridge['invoke'], inHost = true) {
  vi.stubGlobal('window', { __QUILLORA_IN_HOST__: inHost, __QUILLORA_HOST__: { invoke } });
}

afterEach(() => vi.unstubAllGlobals());

const signal = new AbortController().signal;
const chat = { prompt: 'Viết mở bài', maxOutputTokens: 512 };

describe('host commands', () => {
  it.each<[string, () => Promise<unknown>, string, Record<string, unknown>, unknown]>([
    ['read_secret_vault', () => readSecretVault(), 'read_secret_vault', {}, undefined],
    [
      'write_secret_vault',
      () => writeSecretVault({ gemini: { geminiApiKey: 'k', geminiApiKeys: ['k'] }, webhook: null }, 4),
      'write_secret_vault',
      { data: { gemini: { geminiApiKey: 'k', geminiApiKeys: ['k'] }, webhook: null }, expectedRevision: 4 },
      undefined,
    ],
    [
      'request_talvera_relay',
      () => requestTalveraRelay(relayChatAction, chat, 'token', { signal }),
      'request_talvera_relay',
      { action: 'ai-chat', body: chat, sessionToken: 'token' },
      { signal },
    ],
    [
      'request_talvera_relay with a null session',
      () => requestTalveraRelay(relayChatAction, null, null),
      'request_talvera_relay',
      { action: 'ai-chat', body: null, sessionToken: null },
      undefined,
    ],
    [
      'request_talvera_relay without a session',
      () => requestTalveraRelay(relayChatAction, chat, undefined),
      'request_talvera_relay',
      { action: 'ai-chat', body: chat },
      undefined,
    ],
    [
      'fetch_image',
      () => fetchImage('https://img.example.test/a.png?token=t', { signal }),
      'fetch_image',
      { url: 'https://img.example.test/a.png?token=t' },
      { signal },
    ],
  ])('%s forwards its name and arguments and resolves with the result', async (_label, call, name, args, options) => {
    const result = { revision: 5, data: {}, mode: 'keychain' };
    const invoke = vi.fn().mockResolvedValue(result);
    installHost(invoke);
    await expect(call()).resolves.toBe(result);
    expect(invoke).toHaveBeenCalledWith(name, args, options);
  });

  it('set_interface_language tells the host each language', async () => {
    const invoke = vi.fn().mockResolvedValue(null);
    installHost(invoke);
    await expect(setInterfaceLanguage('en')).resolves.toBeUndefined();
    await expect(setInterfaceLanguage('vi')).resolves.toBeUndefined();
    expect(invoke.mock.calls).toEqual([
      ['set_interface_language', { language: 'en' }, undefined],
      ['set_interface_language', { language: 'vi' }, undefined],
    ]);
  });

  it('allow_connection_test names only the address under test', async () => {
    const invoke = vi.fn().mockResolvedValue(null);
    installHost(invoke);
    await expect(allowConnectionTest('wordpress', 'siteUrl', 'https://blog.example.vn')).resolves.toBeUndefined();
    expect(invoke).toHaveBeenCalledWith(
      'allow_connection_test',
      { data: { wordpress: { siteUrl: 'https://blog.example.vn' } } },
      undefined,
    );
  });

  it('rejects with the host message as a MessageError', async () => {
    const message = 'Cấu hình bảo mật đã thay đổi ở cửa sổ khác. Hãy mở lại ứng dụng.';
    installHost(vi.fn().mockRejectedValue({ message, code: 'vault.conflict', params: {}, toString: () => message }));
    const failure = await writeSecretVault({}, 0).catch((error: unknown) => error);
    expect(failure).toBeInstanceOf(MessageError);
    expect(failure).toMatchObject({ message, code: 'vault.conflict' });
  });

  it('never reaches a bridge outside the host', async () => {
    const invoke = vi.fn();
    installHost(invoke, false);
    await expect(readSecretVault()).rejects.toThrow('Chỉ có thể gọi lệnh này trong ứng dụng Quillora trên máy tính.');
    // Telling the interface language is no failure there: nobody listens.
    await expect(setInterfaceLanguage('vi')).resolves.toBeUndefined();
    await expect(allowConnectionTest('webhook', 'webhookUrl', 'http://127.0.0.1:9')).resolves.toBeUndefined();
    expect(invoke).not.toHaveBeenCalled();
  });
});
