import { afterEach, describe, expect, it, vi } from 'vitest';
import { destroyWindow, HostCommandError, invoke, isRunningInHost, onCloseRequested, type HostBridge } from '../src/host/bridge';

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

  it.each<[string, unknown, string]>([
    ['the host sentence', 'Không đọc được kho bí mật.', 'Không đọc được kho bí mật.'],
    ['a value that is not a sentence', { code: 7 }, ''],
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
      expect(failure).toBeInstanceOf(HostCommandError);
      expect(failure).toHaveProperty('message', outside);
    }
  });
});
