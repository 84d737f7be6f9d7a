import type { Article } from '../model/types';

// The memo test of a component that never reads the article's body: props equal
// but for an article that changed only where typing in the body changes it
// (content and updatedAt). Such a component is not rendered on a keystroke; what
// it shows of the body it reads live (useLiveArticle).
export function sameBesidesBody<P extends { article?: Article | undefined }>(previous: P, next: P): boolean {
  const { article: before, ...otherBefore } = previous;
  const { article: after, ...otherAfter } = next;
  if (before !== after) {
    if (!before || !after) return false;
    const keys = new Set([...Object.keys(before), ...Object.keys(after)]) as Set<keyof Article>;
    for (const key of keys) if (key !== 'content' && key !== 'updatedAt' && before[key] !== after[key]) return false;
  }
  const names = Object.keys(otherAfter) as Array<keyof typeof otherAfter>;
  return names.length === Object.keys(otherBefore).length && names.every((name) => otherBefore[name] === otherAfter[name]);
}
