// The plain texts the dialog's copy buttons put on the clipboard.
import type { EmailNewsletter, SocialPost, VideoScript } from '../engine';

// Model answers may hold a string where a list was asked for.
export function joinHashtags(value: unknown): string {
  if (Array.isArray(value)) return value.map(String).join(' ');
  return typeof value === 'string' ? value : '';
}

// A newsletter's call to action is used as it comes: a plain string is its own label.
export function buttonTextOf(callToAction: unknown): string {
  if (typeof callToAction === 'string') return callToAction;
  if (callToAction && typeof callToAction === 'object') {
    const text = (callToAction as { buttonText?: unknown }).buttonText;
    return typeof text === 'string' ? text : '';
  }
  return '';
}

export function videoScriptCopy(script: VideoScript): string {
  const { title, hook, targetDuration, scenes, callToAction, hashtags } = script;
  return JSON.stringify({ title, hook, targetDuration, scenes, callToAction, hashtags }, null, 2);
}

export function socialPostCopy(post: SocialPost): string {
  return [post.hook, post.body, `👉 ${post.callToAction}`, joinHashtags(post.hashtags)].join('\n\n');
}

export function newsletterCopy(letter: EmailNewsletter): string {
  return [letter.greeting, letter.body, `👉 ${buttonTextOf(letter.callToAction)}`, letter.signOff].join('\n\n');
}
