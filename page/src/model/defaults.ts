import type { AppSettings, Language } from './types';

export const defaultSettings: AppSettings = Object.freeze({
  geminiApiKey: '',
  geminiApiKeys: [],
  activeKeyIndex: 0,
  geminiModel: 'gemini-2.5-pro',
  autoSave: true,
  language: 'vi',
}) as AppSettings;

// What a new article starts with, in the interface language it is made in. Stored
// articles keep their own words: a change of language never rewrites them.
export interface ArticleDefaults {
  tone: string;
  targetAudience: string;
  searchIntent: string;
  // The title a copy of an untitled article starts from, and what a copy's title ends with.
  untitledTitle: string;
  copySuffix: string;
}

export const articleDefaults: Readonly<Record<Language, ArticleDefaults>> = Object.freeze({
  vi: {
    tone: 'Chuyên gia phân tích sâu sắc, uy tín và chuẩn mực',
    targetAudience: 'Độc giả tìm kiếm thông tin trên Google',
    searchIntent: 'Thông tin tìm kiếm tổng quan của người dùng',
    untitledTitle: 'Bài viết',
    copySuffix: ' (Bản sao)',
  },
  en: {
    tone: 'Insightful, authoritative and rigorous expert analysis',
    targetAudience: 'Readers looking for information on Google',
    searchIntent: 'The general information the user is searching for',
    untitledTitle: 'Article',
    copySuffix: ' (Copy)',
  },
});
