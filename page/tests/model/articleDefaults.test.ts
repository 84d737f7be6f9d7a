import { describe, expect, it } from 'vitest';
import { defaultSettings } from '../../src/model/defaults';
import { createBlankArticle, duplicateArticle } from '../../src/model/library';
import type { Article, Language, ProjectData } from '../../src/model/types';
import { makeArticle } from '../fixtures';

const library = (language: Language, articles: Article[] = []): ProjectData => ({
  articles,
  settings: { ...defaultSettings, language },
});

// A new article speaks the interface language it was made in; what is stored keeps its own words.
describe('the defaults of a new article follow the interface language', () => {
  it.each<[Language, { tone: string; targetAudience: string; searchIntent: string }]>([
    [
      'vi',
      {
        tone: 'Chuyên gia phân tích sâu sắc, uy tín và chuẩn mực',
        targetAudience: 'Độc giả tìm kiếm thông tin trên Google',
        searchIntent: 'Thông tin tìm kiếm tổng quan của người dùng',
      },
    ],
    [
      'en',
      {
        tone: 'Insightful, authoritative and rigorous expert analysis',
        targetAudience: 'Readers looking for information on Google',
        searchIntent: 'The general information the user is searching for',
      },
    ],
  ])('a blank article made in %s', (language, expected) => {
    const { project, activeId } = createBlankArticle(library(language), 1_000);
    expect(project.articles[0]).toMatchObject({ id: activeId, ...expected });
  });

  it.each<[Language, string, string]>([
    ['vi', 'Bài gốc', 'Bài gốc (Bản sao)'],
    ['vi', '', 'Bài viết (Bản sao)'],
    ['en', 'Original', 'Original (Copy)'],
    ['en', '', 'Article (Copy)'],
    ['en', 'Bài gốc (Bản sao)', 'Bài gốc (Bản sao) (Copy)'],
  ])('a copy made in %s of %j is named %j', (language, title, expected) => {
    const source = makeArticle({ title, tone: 'Giọng riêng', searchIntent: 'Ý định riêng' });
    const { project } = duplicateArticle(library(language, [source]), source, 2_000);
    expect(project.articles[0]).toMatchObject({ title: expected, tone: 'Giọng riêng', searchIntent: 'Ý định riêng' });
  });

  it('leaves the stored articles as they are when a new one is made', () => {
    const stored = makeArticle({ tone: 'Chuyên gia phân tích sâu sắc, uy tín và chuẩn mực' });
    const { project } = createBlankArticle(library('en', [stored]), 3_000);
    expect(project.articles[1]).toBe(stored);
  });
});
