// Checks of stored and imported data. They never repair: a failing value is
// refused whole with the message of the first rule that fails.
import { contentTypes, type ProjectData } from './types';

export const articleListMessage = 'Danh sách bài viết không hợp lệ.';
export const articleMessage = 'Một bài viết bị lỗi hoặc trùng mã. Chưa thay đổi dữ liệu hiện có.';
export const outlineMessage = 'Dàn ý bài viết không hợp lệ. Chưa thay đổi dữ liệu hiện có.';
export const unreadableDataMessage =
  'Không thể đọc dữ liệu đã lưu. Dữ liệu gốc được giữ nguyên; hãy thử lại hoặc phục hồi từ bản sao lưu.';
export const settingsMessage = 'Cấu hình đã lưu không hợp lệ. Chưa thay đổi dữ liệu hiện có.';

type Fields = Record<string, unknown>;

export function isPlainObject(value: unknown): value is Fields {
  return typeof value === 'object' && value !== null && !Array.isArray(value);
}

const isString = (value: unknown): value is string => typeof value === 'string';
const isStringList = (value: unknown): value is string[] => Array.isArray(value) && value.every(isString);
const isFiniteNumber = (value: unknown): value is number => typeof value === 'number' && Number.isFinite(value);

function hasValidArticleFields(article: Fields): boolean {
  return (
    ['title', 'content', 'focusKeyword', 'metaDescription', 'tone', 'targetAudience'].every((key) => isString(article[key])) &&
    isStringList(article.lsiKeywords) &&
    (contentTypes as readonly unknown[]).includes(article.contentType) &&
    isFiniteNumber(article.createdAt) &&
    isFiniteNumber(article.updatedAt)
  );
}

function isValidOutline(outline: unknown): boolean {
  return (
    isPlainObject(outline) &&
    isString(outline.searchIntent) &&
    isString(outline.metaDescription) &&
    isStringList(outline.titles) &&
    Array.isArray(outline.outline) &&
    outline.outline.every(
      (section) =>
        isPlainObject(section) && isString(section.heading) && typeof section.level === 'number' && isStringList(section.keyPoints),
    ) &&
    Array.isArray(outline.faq) &&
    outline.faq.every((item) => isPlainObject(item) && isString(item.question) && isString(item.answer))
  );
}

// Throws an Error with the message of the first failing rule, element by element.
export function validateArticleList(list: unknown): void {
  if (!Array.isArray(list)) throw new Error(articleListMessage);
  const seen = new Set<string>();
  for (const article of list) {
    if (!isPlainObject(article) || !isString(article.id) || article.id === '' || seen.has(article.id)) {
      throw new Error(articleMessage);
    }
    seen.add(article.id);
    if (!hasValidArticleFields(article)) throw new Error(articleMessage);
    if ('outline' in article && !isValidOutline(article.outline)) throw new Error(outlineMessage);
  }
}

function isValidSettings(settings: unknown): boolean {
  return (
    isPlainObject(settings) &&
    isString(settings.geminiApiKey) &&
    isStringList(settings.geminiApiKeys) &&
    Number.isInteger(settings.activeKeyIndex) &&
    isString(settings.geminiModel) &&
    typeof settings.autoSave === 'boolean' &&
    (settings.language === 'vi' || settings.language === 'en')
  );
}

export function validateProjectData(value: unknown): asserts value is ProjectData {
  if (!isPlainObject(value)) throw new Error(unreadableDataMessage);
  validateArticleList(value.articles);
  if (!isValidSettings(value.settings)) throw new Error(settingsMessage);
}
