// One generation of one repurposing tab: the prompt from the article, the model
// call, the parser and the check that the result is usable.
import type { GenerateOptions } from '../ai/generateOptions';
import { generateText } from '../ai/generateText';
import { requireGeneratedText } from '../ai/requireGeneratedText';
import {
  buildEmailPrompt,
  buildRewritePrompt,
  buildSocialPostPrompt,
  buildVideoScriptPrompt,
  parseEmailNewsletter,
  parseSocialPost,
  parseVideoScript,
  type EmailNewsletter,
  type RewriteStyle,
  type SocialPlatform,
  type SocialPost,
  type VideoScript,
} from '../engine';
import type { MessageCode } from '../i18n/messages';
import type { Article } from '../model/types';

export type RepurposeTab = 'rewrite' | 'tiktok' | 'social' | 'email';
export type VideoDuration = 30 | 60 | 90;

export interface RepurposeChoices {
  style: RewriteStyle;
  duration: VideoDuration;
  platform: SocialPlatform;
}

export interface RepurposeResults {
  rewrite: string | null;
  tiktok: VideoScript | null;
  social: SocialPost | null;
  email: EmailNewsletter | null;
}

// Each tab's message for an article without text, and for a failed generation ({detail}).
export const repurposeMessages: Record<RepurposeTab, { empty: MessageCode; failed: MessageCode }> = {
  rewrite: { empty: 'page.repurposeEmptyRewrite', failed: 'page.repurposeRewriteFailed' },
  tiktok: { empty: 'page.repurposeEmptyVideo', failed: 'page.repurposeVideoFailed' },
  social: { empty: 'page.repurposeEmptySocial', failed: 'page.repurposeSocialFailed' },
  email: { empty: 'page.repurposeEmptyEmail', failed: 'page.repurposeEmailFailed' },
};

const textOf = (value: unknown) => (typeof value === 'string' ? value : '');

// What the video check reads: each scene's voiceover, or its visual cue where it has none.
export function spokenText(script: VideoScript): string {
  const scenes: unknown[] = Array.isArray(script.scenes) ? script.scenes : [];
  return scenes
    .map((scene) => {
      const fields = (scene ?? {}) as Partial<Record<'voiceover' | 'visualCue', unknown>>;
      return textOf(fields.voiceover) || textOf(fields.visualCue);
    })
    .join('');
}

export function hasArticleText(article: Article | undefined): article is Article {
  return typeof article?.content === 'string' && article.content.trim() !== '';
}

// Resolves to the tab's new result, to be merged into the others.
export async function generateRepurpose(
  tab: RepurposeTab,
  article: Article,
  choices: RepurposeChoices,
  options: GenerateOptions,
): Promise<Partial<RepurposeResults>> {
  const keyword = article.focusKeyword || article.title || 'SEO';
  const content = article.content;
  switch (tab) {
    case 'rewrite': {
      const answer = await generateText(buildRewritePrompt(content, keyword, choices.style), options);
      return { rewrite: requireGeneratedText(answer) };
    }
    case 'tiktok': {
      const script = parseVideoScript(await generateText(buildVideoScriptPrompt(content, keyword, choices.duration), options));
      requireGeneratedText(spokenText(script));
      return { tiktok: script };
    }
    case 'social': {
      const post = parseSocialPost(await generateText(buildSocialPostPrompt(content, keyword, choices.platform), options));
      requireGeneratedText(textOf(post.body));
      return { social: post };
    }
    default: {
      const letter = parseEmailNewsletter(await generateText(buildEmailPrompt(content, keyword), options));
      requireGeneratedText(textOf(letter.body));
      return { email: letter };
    }
  }
}
