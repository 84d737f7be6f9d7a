import type { AppSettings, Article, Language } from '../src/model/types';

// An article with every field empty but its id; a test names only what it checks.
export const makeArticle = (fields: Partial<Article> = {}): Article => ({
  id: 'art-1',
  title: '',
  metaDescription: '',
  focusKeyword: '',
  lsiKeywords: [],
  contentType: 'blog',
  tone: '',
  targetAudience: '',
  searchIntent: '',
  content: '',
  createdAt: 1,
  updatedAt: 1,
  ...fields,
});

// A library article about plant care: the engine scores it 90 with its meta
// description and 75 without, the "high" and "med" bands of My Articles.
export const plantKeyword = 'chăm sóc cây';
export const filler = (words: number) => Array.from({ length: words }, (_, index) => `từ${index}`).join(' ');
export const plantBody = `# Cách chăm sóc cây\n\n## Chăm sóc cây mùa hè\n\n${filler(200)}\n\n## Câu hỏi thường gặp`;
export const plantMeta =
  'Hướng dẫn chăm sóc cây cảnh trong nhà: ánh sáng, tưới nước, đất trồng và phân bón giúp cây luôn xanh tốt quanh năm cho người mới bắt đầu.';
export const plantArticle = (id: string, fields: Partial<Article> = {}): Article =>
  makeArticle({
    id,
    title: 'Cách chăm sóc cây cảnh trong nhà cho người mới',
    metaDescription: plantMeta,
    focusKeyword: plantKeyword,
    content: plantBody,
    ...fields,
  });

// The members of a webhook delivery and of its article, in the order they are sent.
export const webhookMembers = ['source', 'event', 'timestamp', 'article'];
export const webhookArticleMembers = ['title', 'contentMarkdown', 'contentHtml', 'metaDescription', 'focusKeyword', 'tags', 'status'];

// Settings with two Gemini keys, the first one active.
export const twoKeySettings = (language: Language): AppSettings => ({
  geminiApiKey: 'AIzaFirst-0001',
  geminiApiKeys: ['AIzaFirst-0001', 'AIzaSecond-0002'],
  activeKeyIndex: 0,
  geminiModel: 'gemini-2.5-pro',
  autoSave: true,
  language,
});
