// @vitest-environment jsdom
import { afterEach, describe, expect, it } from 'vitest';
import { rememberWebImageUpload, webImageUpload } from '../../src/publish/webImageUploads';

afterEach(() => localStorage.clear());

describe('uploads of images at https addresses', () => {
  const address = 'https://cdn.example/phin.png';

  it('are remembered per site and address, and survive a storage that is not ours', async () => {
    await rememberWebImageUpload(address, 'https://a.example', { id: 7, url: 'https://a.example/u/phin.png' });
    await rememberWebImageUpload('https://cdn.example/other.png', 'https://a.example', { id: 8, url: 'https://a.example/u/o.png' });
    expect(await webImageUpload(address, 'https://a.example')).toEqual({ source: address, id: 7, url: 'https://a.example/u/phin.png' });
    expect(await webImageUpload(address, 'https://b.example')).toBeUndefined();
    expect(await webImageUpload(address, '__proto__')).toBeUndefined();
    localStorage.setItem('quillora.webImageUploads', 'not json');
    expect(await webImageUpload(address, 'https://a.example')).toBeUndefined();
  });
});
