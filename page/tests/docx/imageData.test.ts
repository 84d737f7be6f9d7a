// The picture's size, read from its bytes, sets its height in the Word file.
import { describe, expect, it } from 'vitest';
import { readImageData, type ImageData } from '../../src/docx/imageData';
import { bmpHead, gifHead, jpegHead, png, webpExtendedHead, webpLosslessHead, webpLossyHead } from './pictures';

describe('readImageData', () => {
  it.each<[string, Uint8Array, ImageData | undefined]>([
    ['PNG', png(300, 20), { format: 'png', width: 300, height: 20 }],
    ['JPEG, its frame after an application segment', jpegHead(4032, 3024), { format: 'jpg', width: 4032, height: 3024 }],
    ['GIF', gifHead(640, 480), { format: 'gif', width: 640, height: 480 }],
    ['BMP written top-down', bmpHead(800, 600), { format: 'bmp', width: 800, height: 600 }],
    ['lossy WebP', webpLossyHead(1200, 675), { format: 'webp', width: 1200, height: 675 }],
    ['lossless WebP', webpLosslessHead(1000, 16384), { format: 'webp', width: 1000, height: 16384 }],
    ['extended WebP', webpExtendedHead(5000, 70000), { format: 'webp', width: 5000, height: 70000 }],
    ['a page of HTML', new TextEncoder().encode('<!doctype html><html><body>404</body></html>'), undefined],
    ['nothing', new Uint8Array(), undefined],
    ['a PNG cut before its size', png(3, 3).slice(0, 20), undefined],
    ['a JPEG without a frame', jpegHead(10, 10).slice(0, 20), undefined],
    ['a picture of no width', gifHead(0, 10), undefined],
  ])('%s', (_name, bytes, expected) => {
    expect(readImageData(bytes)).toEqual(expected);
  });
});
