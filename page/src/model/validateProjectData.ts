// Checks of stored and imported data. They never repair: a failing value is
// refused whole with the message of the first rule that fails.
import { MessageError } from '../i18n/messages';
import { contentTypes, type AppSettings, type Article, type ProjectData } from './types';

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

// Optional; an older version reading it ignores it.
const isValidPostLink = (link: unknown): boolean =>
  isPlainObject(link) &&
  isString(link.siteUrl) &&
  Number.isSafeInteger(link.postId) &&
  (link.postId as number) > 0 &&
  isString(link.modifiedGmt) &&
  isString(link.markup) &&
  ['title', 'excerpt', 'status', 'slug'].every((key) => !(key in link) || isString(link[key])) &&
  (!('seo' in link) ||
    (isPlainObject(link.seo) && ['title', 'description', 'focusKeyword'].every((key) => isString((link.seo as Fields)[key]))));

const isValidShopLink = (link: unknown): boolean =>
  isPlainObject(link) &&
  isString(link.shop) &&
  Number.isSafeInteger(link.articleId) &&
  (link.articleId as number) > 0 &&
  isString(link.updatedAt);

const hasArticleId = (article: unknown): article is Fields & { id: string } =>
  isPlainObject(article) && isString(article.id) && article.id !== '';

// One article on its own, as the list checks each element: everything but the
// uniqueness of its id, which only the list can tell.
export function validateArticle(article: unknown): asserts article is Article {
  if (!hasArticleId(article) || !hasValidArticleFields(article)) throw new MessageError('page.articleInvalid');
  if ('outline' in article && !isValidOutline(article.outline)) throw new MessageError('page.outlineInvalid');
  if ('wordpressPost' in article && !isValidPostLink(article.wordpressPost)) throw new MessageError('page.articleInvalid');
  if ('haravanArticle' in article && !isValidShopLink(article.haravanArticle)) throw new MessageError('page.articleInvalid');
}

// Throws a MessageError with the message of the first failing rule, element by element.
// `checked` names the elements known to pass on their own (a save's unchanged
// articles), whose ids alone are then looked at.
export function validateArticleList(list: unknown, checked: (article: object) => boolean = () => false): void {
  if (!Array.isArray(list)) throw new MessageError('page.articleListInvalid');
  const seen = new Set<string>();
  for (const article of list) {
    if (!hasArticleId(article) || seen.has(article.id)) throw new MessageError('page.articleInvalid');
    seen.add(article.id);
    if (!checked(article)) validateArticle(article);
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
    (settings.language === 'vi' || settings.language === 'en') &&
    (settings.spellCheck === undefined || typeof settings.spellCheck === 'boolean')
  );
}

export function validateSettings(settings: unknown): asserts settings is AppSettings {
  if (!isValidSettings(settings)) throw new MessageError('page.settingsInvalid');
}

export function validateProjectData(value: unknown): asserts value is ProjectData {
  if (!isPlainObject(value)) throw new MessageError('page.unreadableData');
  validateArticleList(value.articles);
  validateSettings(value.settings);
}
