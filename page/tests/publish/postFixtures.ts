// Seeded posts of the fake site: a block post with blocks the article keeps whole, a
// draft, a scheduled post and a classic one.
import type { SitePost } from './fakeWordPress';

export const table =
  '<!-- wp:table -->\n<figure class="wp-block-table"><table><tbody><tr><td>Giá "A" &amp; B</td></tr></tbody></table></figure>\n<!-- /wp:table -->';
export const embed =
  '<!-- wp:embed {"url":"https://video.example/v/1","type":"video"} -->\n<figure class="wp-block-embed"><div class="wp-block-embed__wrapper">\nhttps://video.example/v/1\n</div></figure>\n<!-- /wp:embed -->';
export const html = '<!-- wp:html -->\n<div class="cta">Đặt <b>ngay</b></div>\n<!-- /wp:html -->';
const paragraph = (words: string) => `<!-- wp:paragraph -->\n<p>${words}</p>\n<!-- /wp:paragraph -->`;
export const blockPost = [paragraph('Cà phê rang xay mỗi sáng.'), table, embed, html, paragraph('Lời kết.')].join('\n\n');

export const seededPosts = (): SitePost[] => [
  {
    id: 11,
    title: 'Cà phê rang xay',
    content: blockPost,
    excerpt: 'Tóm tắt cũ',
    status: 'publish',
    modified_gmt: '2026-12-31T10:00:00',
    tags: [{ id: 5, name: 'rang xay' }],
  },
  { id: 12, title: 'Bản nháp trà', content: paragraph('Trà xanh.'), excerpt: '', status: 'draft', modified_gmt: '2026-12-31T11:00:00' },
  {
    id: 13,
    title: 'Hẹn giờ bánh mì',
    content: paragraph('Bánh mì.'),
    excerpt: '',
    status: 'future',
    date_gmt: '2027-02-01T01:00:00',
    modified_gmt: '2026-12-31T12:00:00',
    meta: { _yoast_wpseo_title: 'Bánh mì ngon', _yoast_wpseo_metadesc: 'Mô tả SEO', _yoast_wpseo_focuskw: 'bánh mì' },
  },
  {
    id: 14,
    title: 'Bài cổ điển',
    content: '<p>Đoạn <strong>cũ</strong>.</p>',
    excerpt: '',
    status: 'private',
    modified_gmt: '2026-12-31T13:00:00',
  },
];
