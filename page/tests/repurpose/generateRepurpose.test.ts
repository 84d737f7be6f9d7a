import { afterEach, beforeAll, describe, expect, it, vi } from 'vitest';
import { countRewriteWords, loadEngine, type EmailNewsletter, type SocialPost, type VideoScript } from '../../src/engine';
import { newsletterCopy, socialPostCopy, videoScriptCopy } from '../../src/repurpose/copyFormats';
import { generateRepurpose, type RepurposeTab } from '../../src/repurpose/generateRepurpose';
import type { Article } from '../../src/model/types';

// The direct Gemini client, as when no relay session is chosen.
vi.mock('../../src/ai/relayClient', async (original) => ({ ...(await original<object>()), isRelayProvider: () => false }));

beforeAll(() => loadEngine());
afterEach(() => vi.unstubAllGlobals());

const article = { id: 'art-1', title: 'Cây cảnh', focusKeyword: '', content: '# Cây\nNội dung.' } as Article;
const choices = { style: 'comparison', duration: 30, platform: 'linkedin' } as const;

// Gemini's answer shape, with the prompt each call sent.
function answering(text: string) {
  const prompts: string[] = [];
  vi.stubGlobal(
    'fetch',
    vi.fn(async (_url: string, init: RequestInit) => {
      const body = JSON.parse(String(init.body));
      prompts.push(body.contents[0].parts[0].text);
      expect(body.generationConfig.responseMimeType).toBeUndefined();
      return new Response(JSON.stringify({ candidates: [{ content: { parts: [{ text }] } }] }), { status: 200 });
    }),
  );
  return prompts;
}

const run = (tab: RepurposeTab) => generateRepurpose(tab, article, choices, { apiKey: 'KEY', apiKeys: ['KEY'], model: 'gemini-test' });

describe('a repurposing generation', () => {
  it('sends the tab prompt with the keyword fallback and its choice', async () => {
    const prompts = answering('# Bài mới\n\nThân bài');
    expect(await run('rewrite')).toEqual({ rewrite: '# Bài mới\n\nThân bài' });
    const social = answering('{"body":"Thân bài"}');
    await run('social');
    const video = answering('{"scenes":[{"voiceover":"Xin chào"}]}');
    await run('tiktok');
    expect(prompts[0]).toContain('Bảo toàn từ khóa chính "Cây cảnh"');
    expect(prompts[0]).toContain('Khách quan so sánh đa chiều');
    expect(social[0]).toContain('BÀI ĐĂNG MẠNG XÃ HỘI (LINKEDIN)');
    expect(video[0]).toContain('khoảng 30 giây');
  });

  it('shows a prose video answer as one scene', async () => {
    answering('Một đoạn văn xuôi không có JSON.');
    const { tiktok } = await run('tiktok');
    expect(tiktok!.scenes).toHaveLength(1);
    expect(tiktok!.scenes[0]!.voiceover).toBe('Một đoạn văn xuôi không có JSON.');
  });

  it.each<[RepurposeTab, string]>([
    ['tiktok', '{"title":"T","scenes":[{"sceneNumber":1,"voiceover":"","visualCue":""},{"sceneNumber":2}]}'],
    ['tiktok', '{"title":"T"}'],
    ['social', '{"hook":"H","body":"   "}'],
    ['email', '{"greeting":"Chào","body":""}'],
    ['rewrite', '  \n '],
  ])('refuses a %s answer with nothing to show: %s', async (tab, answer) => {
    answering(answer);
    await expect(run(tab)).rejects.toThrow('AI chưa trả về nội dung. Vui lòng thử lại.');
  });

  it('accepts a scene that has only a visual cue', async () => {
    answering('{"scenes":[{"voiceover":""},{"visualCue":"Cận cảnh lá cây"}]}');
    expect((await run('tiktok')).tiktok!.scenes).toHaveLength(2);
  });
});

describe('the copy formats', () => {
  it('copies the video script as indented JSON in the documented member order, scenes as returned', () => {
    const script = {
      hashtags: ['#a'],
      callToAction: 'Theo dõi',
      scenes: [{ voiceover: 'v', extra: 1 }],
      targetDuration: '60s',
      hook: 'H',
      title: 'T',
    } as unknown as VideoScript;
    expect(videoScriptCopy(script)).toBe(
      JSON.stringify(
        {
          title: 'T',
          hook: 'H',
          targetDuration: '60s',
          scenes: [{ voiceover: 'v', extra: 1 }],
          callToAction: 'Theo dõi',
          hashtags: ['#a'],
        },
        null,
        2,
      ),
    );
  });

  it.each<[string, SocialPost, string]>([
    [
      'with hashtags',
      { platform: 'facebook', hook: 'H', body: 'B\nB2', callToAction: 'C', hashtags: ['#x', '#y'] },
      'H\n\nB\nB2\n\n👉 C\n\n#x #y',
    ],
    ['without hashtags', { platform: 'facebook', hook: 'H', body: 'B', callToAction: 'C', hashtags: [] }, 'H\n\nB\n\n👉 C\n\n'],
  ])('copies a post %s', (_name, post, copied) => {
    expect(socialPostCopy(post)).toBe(copied);
  });

  it.each<[string, unknown, string]>([
    ['an object', { buttonText: 'Đọc ngay', targetUrlHint: '#' }, 'Chào,\n\nThân\n\n👉 Đọc ngay\n\nTạm biệt'],
    ['a plain string', 'Xem chi tiết', 'Chào,\n\nThân\n\n👉 Xem chi tiết\n\nTạm biệt'],
  ])('copies a newsletter whose call to action is %s, without subjects or preview', (_name, callToAction, copied) => {
    const letter = {
      subjectLines: ['S'],
      previewText: 'P',
      greeting: 'Chào,',
      body: 'Thân',
      callToAction,
      signOff: 'Tạm biệt',
    } as EmailNewsletter;
    expect(newsletterCopy(letter)).toBe(copied);
  });

  it('counts the rewrite caption by runs of white space', () => {
    expect(countRewriteWords('  một   hai\nba \n')).toBe(3);
  });
});
