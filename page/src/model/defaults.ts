import type { AppSettings } from './types';

export const defaultSettings: AppSettings = Object.freeze({
  geminiApiKey: '',
  geminiApiKeys: [],
  activeKeyIndex: 0,
  geminiModel: 'gemini-2.5-pro',
  autoSave: true,
  language: 'vi',
}) as AppSettings;

export const defaultTone = 'Chuyên gia phân tích sâu sắc, uy tín và chuẩn mực';
export const defaultTargetAudience = 'Độc giả tìm kiếm thông tin trên Google';
export const defaultSearchIntent = 'Thông tin tìm kiếm tổng quan của người dùng';
