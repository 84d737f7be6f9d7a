import { IDBFactory } from 'fake-indexeddb';
import { describe, expect, it, vi } from 'vitest';
import { projectConnection, projectDatabase } from '../../src/images/projectDatabase';

describe('the project connection', () => {
  it('is opened once, and again after it went or failed to open', async () => {
    const factory = new IDBFactory();
    const open = vi.spyOn(factory, 'open');
    const connect = projectConnection(factory);

    const first = await connect();
    expect(await connect()).toBe(first);
    expect(open).toHaveBeenCalledTimes(1);

    // Another page upgrading the database closes this connection.
    first.onversionchange?.(new Event('versionchange') as IDBVersionChangeEvent);
    const second = await connect();
    expect(second).not.toBe(first);
    expect([...second.objectStoreNames]).toEqual([projectDatabase.images, projectDatabase.snapshots]);

    second.close();
    second.onclose?.(new Event('close'));
    open.mockImplementationOnce(() => {
      throw new Error('no database');
    });
    await expect(connect()).rejects.toThrow('no database');
    expect(await connect()).toBeInstanceOf(Object);
    expect(open).toHaveBeenCalledTimes(4);
  });
});
