import { afterEach, describe, expect, it, vi } from 'vitest';
import { destroyWindow, invoke, isRunningInHost, onCloseRequested, type HostBridge } from '../src/host/bridge';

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

  it('rejects with the command error value as it comes', async () => {
    installHost(true, { invoke: vi.fn().mockRejectedValue('Không đọc được kho bí mật.') });
    await expect(invoke('read_secret_vault')).rejects.toBe('Không đọc được kho bí mật.');
  });

  it('rejects every call in browser preview mode', async () => {
    installHost(false, { invoke: vi.fn(), onCloseRequested: vi.fn(), destroyWindow: vi.fn() });
    await expect(invoke('read_secret_vault')).rejects.toBe(outside);
    await expect(onCloseRequested(() => {})).rejects.toBe(outside);
    await expect(destroyWindow()).rejects.toBe(outside);
  });
});
