// The library operations: each takes one ProjectData and returns a new one;
// nothing is edited in place. The active article is named by an id held beside it.
import { articleDefaults } from './defaults';
import { onboardingSample } from './onboardingSample';
import type { Article, ProjectData } from './types';

export interface LibraryState {
  project: ProjectData;
  activeId: string | null;
}

let lastIssuedTime = 0;

// "art-" and the current milliseconds. Two articles made within one millisecond
// (or a clock that went back) would share an id and fail the library check, so
// the time moves on to the next free millisecond instead.
export function newArticleId(articles: readonly Article[], now = Date.now()): string {
  const taken = new Set(articles.map((article) => article.id));
  let time = Math.max(now, lastIssuedTime + 1);
  while (taken.has(`art-${time}`)) time += 1;
  lastIssuedTime = time;
  return `art-${time}`;
}

export function activeArticle(project: ProjectData, activeId: string | null): Article | undefined {
  return project.articles.find((article) => article.id === activeId) ?? project.articles[0];
}

// The interface language at the moment of making: the library's own setting.
const defaultsOf = (project: ProjectData) => articleDefaults[project.settings.language === 'en' ? 'en' : 'vi'];

export function createBlankArticle(project: ProjectData, now = Date.now()): LibraryState {
  const { tone, targetAudience, searchIntent } = defaultsOf(project);
  const article: Article = {
    id: newArticleId(project.articles, now),
    title: '',
    metaDescription: '',
    focusKeyword: '',
    lsiKeywords: [],
    contentType: 'blog',
    tone,
    targetAudience,
    searchIntent,
    content: '',
    createdAt: now,
    updatedAt: now,
  };
  return { project: { ...project, articles: [article, ...project.articles] }, activeId: article.id };
}

export function duplicateArticle(project: ProjectData, source: Article, now = Date.now()): LibraryState {
  const { untitledTitle, copySuffix } = defaultsOf(project);
  const copy: Article = {
    ...source,
    id: newArticleId(project.articles, now),
    title: `${source.title || untitledTitle}${copySuffix}`,
    createdAt: now,
    updatedAt: now,
  };
  return { project: { ...project, articles: [copy, ...project.articles] }, activeId: copy.id };
}

export function updateActiveArticle(
  project: ProjectData,
  activeId: string | null,
  patch: Partial<Article>,
  now = Date.now(),
): ProjectData {
  if (!activeId) return project;
  return {
    ...project,
    articles: project.articles.map((article) => (article.id === activeId ? { ...article, ...patch, updatedAt: now } : article)),
  };
}

// The caller writes the checkpoint snapshot first and calls this only when it succeeded.
export function deleteArticle(project: ProjectData, activeId: string | null, id: string): LibraryState {
  const articles = project.articles.filter((article) => article.id !== id);
  const nextActive = activeId === id ? (articles[0]?.id ?? null) : activeId;
  return { project: { ...project, articles }, activeId: nextActive };
}

// The caller writes the checkpoint snapshot first; settings stay as they are.
export function resetToSample(project: ProjectData): LibraryState {
  return { project: { ...project, articles: [onboardingSample] }, activeId: onboardingSample.id };
}

// Articles of a backup whose ids are not present yet, in front of the existing ones.
export function mergeImportedArticles(project: ProjectData, imported: readonly Article[]): { project: ProjectData; added: number } {
  const present = new Set(project.articles.map((article) => article.id));
  const fresh = imported.filter((article) => !present.has(article.id));
  return { project: { ...project, articles: [...fresh, ...project.articles] }, added: fresh.length };
}
