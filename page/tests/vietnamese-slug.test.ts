import { beforeAll, describe, expect, it } from 'vitest';

import { loadEngine, vietnameseSlug } from '../src/engine';

beforeAll(loadEngine);

describe('vietnameseSlug', () => {
  it.each([
    ['Máy lọc nước tốt nhất 2026', 'may-loc-nuoc-tot-nhat-2026'],
    ['Đà Nẵng', 'da-nang'],
    ['Top 10: điện thoại -- giá rẻ!!! (2026)', 'top-10-dien-thoai-gia-re-2026'],
    ['!!!', ''],
  ])('slugs %s, composed or decomposed', (title, slug) => {
    expect(vietnameseSlug(title)).toBe(slug);
    expect(vietnameseSlug(title.normalize('NFD'))).toBe(slug);
  });

  it('cuts a long title at a hyphen', () => {
    const slug = vietnameseSlug('Hướng dẫn chọn máy lọc nước '.repeat(8));
    expect(slug.length).toBeLessThanOrEqual(75);
    expect(`${'huong-dan-chon-may-loc-nuoc-'.repeat(8)}`.startsWith(`${slug}-`)).toBe(true);
  });
});
