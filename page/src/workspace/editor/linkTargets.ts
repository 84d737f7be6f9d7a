// The addresses a link of the article may point at are the engine's Markdown
// reader's to decide: a link it would refuse would show in the editor and be
// plain text once the article is opened again.
import { isAllowedLinkTarget } from '../../engine';

export { isAllowedLinkTarget };

// The target to store for an address typed into the link form, or null when it
// may not be a link. Spaces and parentheses are encoded as the Markdown writer
// encodes them, so the editor shows the target the article keeps.
export function linkTargetOf(typed: string): string | null {
  const target = typed.trim().replace(/[ ()]/g, (character) => `%${character.charCodeAt(0).toString(16).toUpperCase()}`);
  return target !== '' && isAllowedLinkTarget(target) ? target : null;
}
