import { afterEach, describe, expect, it, vi } from 'vitest';
import { destroyWindow, HostCommandError, invoke, isRunningInHost, onCloseRequested, type HostBridge } from '../src/host/bridge';
import { formatMessage, MessageError } from '../src/i18n/messages';

const outside = 'Chỉ có thể gọi lệnh này trong ứng dụng Quillora trên máy tính.';

function installHost(flag: unknown, bridge?: Partial<HostBridge>) {
  vi.stubGlobal('window', { __QUILLORA_IN_HOST__: flag, __QUILLORA_HOST__: bridge });
}

afterEach(() => vi.unstubAllGlobals());

describe('isRunningInHost', () => {
  it.each<[string, unknown, boolean]>([
    ['flag true', true, true],
    ['flag missing', undefined, false],
    ['truthy but not true', 'true', false],
    ['flag false', false, false],
  ])('%s', (_label, flag, expected) => {
    installHost(flag, {});
    expect(isRunningInHost()).toBe(expected);
  });

  it('is false without a window (Node)', () => {
    expect(isRunningInHost()).toBe(false);
  });
});

describe('invoke', () => {
  it('forwards name, arguments and options and returns the promise unchanged', async () => {
    const hostInvoke = vi.fn().mockResolvedValue({ revision: 3 });
    installHost(true, { invoke: hostInvoke });
    const options = { signal: new AbortController().signal };
    await expect(invoke('read_secret_vault', {}, options)).resolves.toEqual({ revision: 3 });
    expect(hostInvoke).toHaveBeenCalledWith('read_secret_vault', {}, options);
  });

  // As the host's page script rejects: the sentence as message and text, the code beside it.
  const refusal = (message: string, code: string, params?: Record<string, string>) =>
    Object.freeze({ message, code, params: params ?? {}, toString: () => message });

  it.each<[string, unknown, string, Record<string, string>]>([
    ['a refusal of the vault', refusal('Cấu hình bảo mật quá lớn.', 'vault.tooLarge'), 'vault.tooLarge', {}],
    [
      'a refusal with parameters',
      refusal('Lệnh "x" không có trong bảng lệnh của ứng dụng.', 'bridge.unknownCommand', { command: 'x' }),
      'bridge.unknownCommand',
      { command: 'x' },
    ],
  ])('rejects %s as a MessageError with the host sentence and the code', async (_label, reason, code, params) => {
    installHost(true, { invoke: vi.fn().mockRejectedValue(reason) });
    const failure = await invoke('write_secret_vault').catch((error: unknown) => error);
    expect(failure).toBeInstanceOf(MessageError);
    expect(failure).toMatchObject({ message: String(reason), code, params, cause: reason });
    // The interface language reads the catalogue, not the host's Vietnamese.
    expect(formatMessage(failure as MessageError, 'en')).not.toBe(String(reason));
    expect(formatMessage(failure as MessageError, 'vi')).toBe(String(reason));
  });

  it.each<[string, unknown, string]>([
    ['the host sentence', 'Không đọc được kho bí mật.', 'Không đọc được kho bí mật.'],
    ['a value that is not a sentence', { code: 7 }, ''],
    ['a refusal whose code the page does not know', refusal('Lỗi lạ.', 'host.unheardOf'), 'Lỗi lạ.'],
    ['nothing', undefined, ''],
  ])('rejects %s as a HostCommandError carrying it', async (_label, reason, message) => {
    installHost(true, {
      invoke: vi.fn().mockRejectedValue(reason),
      onCloseRequested: vi.fn().mockRejectedValue(reason),
      destroyWindow: vi.fn().mockRejectedValue(reason),
    });
    for (const call of [() => invoke('read_secret_vault'), () => onCloseRequested(() => {}), () => destroyWindow()]) {
      const failure = await call().catch((error: unknown) => error);
      expect(failure).toBeInstanceOf(HostCommandError);
      expect(failure).toMatchObject({ message, cause: reason });
    }
  });

  it('keeps an abort as its own error', async () => {
    const abort = new DOMException('Đã hủy.', 'AbortError');
    installHost(true, { invoke: vi.fn().mockRejectedValue(abort) });
    await expect(invoke('request_talvera_relay')).rejects.toBe(abort);
  });

  it('rejects every call in browser preview mode', async () => {
    installHost(false, { invoke: vi.fn(), onCloseRequested: vi.fn(), destroyWindow: vi.fn() });
    for (const call of [() => invoke('read_secret_vault'), () => onCloseRequested(() => {}), () => destroyWindow()]) {
      const failure = await call().catch((error: unknown) => error);
      expect(failure).toBeInstanceOf(MessageError);
      expect(failure).toMatchObject({ message: outside, code: 'page.outsideHost' });
    }
  });
});
