// The addresses a link of the article may point at, as the engine's Markdown
// reader accepts them: a link the reader would refuse would show in the editor
// and be plain text once the article is opened again.
const allowedStart = /^(?:https?:\/\/|mailto:)/i;
// White space and control characters end a target or hide a scheme.
// eslint-disable-next-line no-control-regex
const blankOrControl = /[\s\u0000-\u001f\u007f]/u;

export function isAllowedLinkTarget(target: string): boolean {
  if (blankOrControl.test(target)) return false;
  return allowedStart.test(target) || (target.startsWith('/') && !target.startsWith('//'));
}

// The target to store for an address typed into the link form, or null when it
// may not be a link. Spaces and parentheses are encoded as the Markdown writer
// encodes them, so the editor shows the target the article keeps.
export function linkTargetOf(typed: string): string | null {
  const target = typed.trim().replace(/[ ()]/g, (character) => `%${character.charCodeAt(0).toString(16).toUpperCase()}`);
  return target !== '' && isAllowedLinkTarget(target) ? target : null;
}
