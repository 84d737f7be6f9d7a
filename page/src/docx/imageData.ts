// A picture's format and size in pixels, read from its own bytes: the Word file
// needs both, and neither a Content-Type header nor a file name can be trusted.
import { sniffImageType } from '../images/localImages';

export type ImageFormat = 'png' | 'jpg' | 'gif' | 'bmp' | 'webp';

export interface ImageData {
  format: ImageFormat;
  width: number;
  height: number;
}

const startsWith = (bytes: Uint8Array, text: string, at = 0) =>
  bytes.length >= at + text.length && [...text].every((c, i) => bytes[at + i] === c.charCodeAt(0));

function jpegSize(bytes: Uint8Array, view: DataView): [number, number] | undefined {
  let at = 2;
  while (at + 9 < bytes.length) {
    if (bytes[at] !== 0xff) return undefined;
    const marker = bytes[at + 1]!;
    if (marker === 0xff) {
      at += 1;
      continue;
    }
    // Markers without a length: restarts, start of image, and the temporary one.
    if ((marker >= 0xd0 && marker <= 0xd8) || marker === 0x01) {
      at += 2;
      continue;
    }
    // Every start-of-frame marker but the Huffman, arithmetic and extension tables.
    if (marker >= 0xc0 && marker <= 0xcf && marker !== 0xc4 && marker !== 0xc8 && marker !== 0xcc) {
      return [view.getUint16(at + 7), view.getUint16(at + 5)];
    }
    at += 2 + view.getUint16(at + 2);
  }
  return undefined;
}

function webpSize(bytes: Uint8Array, view: DataView): [number, number] | undefined {
  // The lossless header is the shortest: 25 bytes to its size.
  if (startsWith(bytes, 'VP8L', 12) && bytes.length >= 25) {
    const bits = view.getUint32(21, true);
    return [(bits & 0x3fff) + 1, ((bits >>> 14) & 0x3fff) + 1];
  }
  if (bytes.length < 30) return undefined;
  if (startsWith(bytes, 'VP8 ', 12)) return [view.getUint16(26, true) & 0x3fff, view.getUint16(28, true) & 0x3fff];
  if (startsWith(bytes, 'VP8X', 12)) {
    const width = bytes[24]! | (bytes[25]! << 8) | (bytes[26]! << 16);
    const height = bytes[27]! | (bytes[28]! << 8) | (bytes[29]! << 16);
    return [width + 1, height + 1];
  }
  return undefined;
}

// Each format's size in pixels, where its header has it.
const sizeReaders: Record<ImageFormat, (bytes: Uint8Array, view: DataView) => [number, number] | undefined> = {
  png: (bytes, view) => (bytes.length >= 24 && startsWith(bytes, 'IHDR', 12) ? [view.getUint32(16), view.getUint32(20)] : undefined),
  jpg: jpegSize,
  gif: (bytes, view) => (bytes.length >= 10 ? [view.getUint16(6, true), view.getUint16(8, true)] : undefined),
  bmp: (bytes, view) => (bytes.length >= 26 ? [Math.abs(view.getInt32(18, true)), Math.abs(view.getInt32(22, true))] : undefined),
  webp: webpSize,
};

// Undefined for anything that is not a picture of a known format with a size.
// The kinds an article's images may be are told apart as the stored images are;
// Word takes BMP besides.
export function readImageData(bytes: Uint8Array): ImageData | undefined {
  const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
  const format = sniffImageType(bytes)?.extension ?? (startsWith(bytes, 'BM') ? 'bmp' : undefined);
  const size = format && sizeReaders[format](bytes, view);
  if (!format || !size || size[0] <= 0 || size[1] <= 0) return undefined;
  return { format, width: size[0], height: size[1] };
}
