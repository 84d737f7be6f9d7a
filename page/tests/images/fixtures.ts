// Image bytes by their first bytes, the only thing the store looks at besides the size.
const bytesOf = (head: readonly number[] | string, size = 64) => {
  const bytes = new Uint8Array(Math.max(size, head.length));
  bytes.set(typeof head === 'string' ? [...head].map((letter) => letter.charCodeAt(0)) : head);
  return bytes;
};

export const png = (size?: number, fill = 0) => {
  const bytes = bytesOf([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a], size);
  bytes[bytes.length - 1] = fill;
  return bytes;
};
export const jpeg = () => bytesOf([0xff, 0xd8, 0xff, 0xe0]);
export const gif87 = () => bytesOf('GIF87a');
export const gif89 = () => bytesOf('GIF89a');
export const webp = () => bytesOf('RIFF\x24\x00\x00\x00WEBPVP8 ');
export const bmp = () => bytesOf('BM');
export const riffWave = () => bytesOf('RIFF\x24\x00\x00\x00WAVEfmt ');
export const text = () => new TextEncoder().encode('<svg xmlns="http://www.w3.org/2000/svg"></svg>');

export const blobOf = (bytes: Uint8Array<ArrayBuffer>, type = '') => new Blob([bytes], { type });
