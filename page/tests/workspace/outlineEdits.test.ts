import { describe, expect, it } from 'vitest';
import type { Article } from '../../src/model/types';
import { noticeText } from '../../src/i18n/messages';
import { addOutlineSection, addTargetKeyword, removeTargetKeyword, searchIntentText } from '../../src/workspace/outline/outlineEdits';
import { makeArticle } from '../fixtures';

const article = makeArticle;

describe('target keywords', () => {
  it.each<[string, Partial<Article>, string, ReturnType<typeof addTargetKeyword>]>([
    ['a blank text keeps the field open', {}, '   ', { kind: 'ignored' }],
    ['a listed keyword closes the field unchanged', { lsiKeywords: ['seo'] }, ' seo ', { kind: 'closed' }],
    [
      'the first keyword also becomes the focus keyword',
      { focusKeyword: ' ' },
      ' seo ',
      { kind: 'closed', patch: { lsiKeywords: ['seo'], focusKeyword: 'seo' } },
    ],
    [
      'a further keyword is appended',
      { focusKeyword: 'chính', lsiKeywords: ['a'] },
      'b',
      { kind: 'closed', patch: { lsiKeywords: ['a', 'b'] } },
    ],
  ])('%s', (_label, fields, input, expected) => {
    expect(addTargetKeyword(article(fields), input)).toEqual(expected);
  });

  it('removes every entry equal to the keyword', () => {
    expect(removeTargetKeyword(article({ lsiKeywords: ['a', 'b', 'a'] }), 'a')).toEqual({ lsiKeywords: ['b'] });
  });
});

describe('adding a section', () => {
  it('names an empty heading after its number and builds the outline around it', () => {
    const base = article({ title: 'Tiêu đề', focusKeyword: 'seo', metaDescription: 'Mô tả' });
    const first = addOutlineSection(base, '');
    expect(first).toEqual({
      searchIntent: 'Ý định tìm kiếm về seo',
      titles: ['Tiêu đề'],
      metaDescription: 'Mô tả',
      outline: [{ heading: 'Đề mục mới 1', level: 2, keyPoints: ['Luận điểm phân tích chi tiết cho đề mục'] }],
      faq: [],
    });
    const three = { ...first, outline: [first.outline[0]!, first.outline[0]!, first.outline[0]!], titles: [] };
    const fourth = addOutlineSection(article({ ...base, outline: three }), '  ');
    expect(fourth.outline.at(-1)?.heading).toBe('Đề mục mới 4');
    expect(fourth.titles).toEqual([]);
    expect(addOutlineSection(base, '  Chiến Lược  ').outline.at(-1)?.heading).toBe('Chiến Lược');
  });
});

describe('search intent text', () => {
  it.each<[Partial<Article>, string]>([
    [{ searchIntent: 'Của bài' }, 'Của bài'],
    [{ outline: { searchIntent: 'Của dàn ý', titles: [], metaDescription: '', outline: [], faq: [] } }, 'Của dàn ý'],
    [{ focusKeyword: 'seo' }, 'Ý định tìm kiếm thông tin về "seo".'],
    [{}, 'Nhập từ khóa chính và bấm 🔄 để AI phân tích ý định tìm kiếm.'],
  ])('%j', (fields, expected) => {
    expect(noticeText(searchIntentText(article(fields)), 'vi')).toBe(expected);
  });
});
