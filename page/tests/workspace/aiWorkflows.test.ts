import { afterEach, beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';
import { loadEngine } from '../../src/engine';
import { settingsStore } from '../../src/settings/settingsStore';
import { defaultSettings } from '../../src/model/defaults';
import { updateActiveArticle } from '../../src/model/library';
import type { Article, ProjectData } from '../../src/model/types';
import { noticeText } from '../../src/i18n/messages';
import { autoWriteArticle, generateOutline, type WorkflowContext } from '../../src/workspace/outline/aiWorkflows';
import { vietnamese } from '../messageFixtures';

const changedWhileWritingMessage = vietnamese('page.changedWhileWriting');
const noKeywordMessage = vietnamese('page.noKeyword');
const noOutlineMessage = vietnamese('page.noOutline');

const fetchMock = vi.fn();
beforeAll(async () => {
  await loadEngine();
  await settingsStore.initialize();
});
beforeEach(() => {
  fetchMock.mockReset();
  vi.stubGlobal('fetch', fetchMock);
});
afterEach(() => vi.unstubAllGlobals());

const answer = (text: string) => new Response(JSON.stringify({ candidates: [{ content: { parts: [{ text }] } }] }));
const promptOf = (call: number) => JSON.parse(fetchMock.mock.calls[call]![1].body as string).contents[0].parts[0].text as string;

function harness(article: Partial<Article>, keys = ['KEY-1']) {
  let data: ProjectData = {
    articles: [
      {
        id: 'art-1',
        title: '',
        metaDescription: '',
        focusKeyword: '',
        lsiKeywords: [],
        contentType: 'blog',
        tone: 'Thân thiện',
        targetAudience: '',
        searchIntent: '',
        content: '',
        createdAt: 1,
        updatedAt: 1,
        ...article,
      },
    ],
    settings: { ...defaultSettings, geminiApiKeys: keys, geminiApiKey: keys[0] ?? '' },
  };
  const said: string[] = [];
  const context: WorkflowContext = {
    library: () => data,
    patchArticle: (id, patch) => (data = updateActiveArticle(data, id, patch)),
    checkpoint: vi.fn(async () => {}),
    rotateKey: vi.fn(),
    openSettings: vi.fn(),
    alert: async (message) => void said.push(noticeText(message, 'vi')),
    confirm: async () => true,
  };
  const busy: boolean[] = [];
  return { context, said, busy, setBusy: (on: boolean) => busy.push(on), article: () => data.articles[0]! };
}

const outline = {
  searchIntent: 'Ý định',
  titles: [],
  metaDescription: '',
  outline: [
    { heading: '## Mục hai', level: 2, keyPoints: ['a'] },
    { heading: '### Mục ba', level: 3, keyPoints: [] },
  ],
  faq: [
    { question: '## Hỏi một?', answer: ' Đáp một. ' },
    { question: 'Hỏi hai?', answer: 'Đáp hai.' },
  ],
};

describe('generateOutline', () => {
  it('takes the first target keyword, stores it before calling, and fills the article', async () => {
    const run = harness({ lsiKeywords: ['  chăm sóc da ', 'mụn'] });
    fetchMock.mockImplementation(async () => {
      expect(run.article().focusKeyword).toBe('chăm sóc da');
      return answer('```json\n{"titles": [], "outline": [{"heading": "## A", "level": 2, "keyPoints": []}]}\n```');
    });
    await generateOutline(run.context, 'art-1', run.setBusy);
    expect(run.article()).toMatchObject({
      focusKeyword: 'chăm sóc da',
      title: 'Hướng Dẫn Toàn Diện Về chăm sóc da',
      metaDescription: '',
      searchIntent: 'Ý định tìm kiếm thông tin chi tiết về chăm sóc da',
    });
    expect(run.article().outline?.outline).toEqual([{ heading: '## A', level: 2, keyPoints: [] }]);
    expect(run.busy).toEqual([true, false]);
    expect(promptOf(0)).toContain('- Từ khóa chính (Focus Keyword): "chăm sóc da"');
  });

  it('refuses without any keyword, a placeholder title included', async () => {
    const run = harness({ title: 'Chưa đặt tiêu đề 1' });
    await generateOutline(run.context, 'art-1', run.setBusy);
    expect(run.said).toEqual([noKeywordMessage]);
    expect(fetchMock).not.toHaveBeenCalled();
  });

  it('shows a model error after its prefix and changes nothing else', async () => {
    const run = harness({ focusKeyword: 'seo' });
    fetchMock.mockImplementation(async () => new Response('bad', { status: 400 }));
    await generateOutline(run.context, 'art-1', run.setBusy);
    expect(run.said).toEqual(['Lỗi tạo dàn ý AI: Gemini API Error (400): bad']);
    expect(run.article().outline).toBeUndefined();
  });
});

describe('autoWriteArticle', () => {
  it('assembles the H1, introduction, sections in order and the FAQ', async () => {
    const run = harness({ title: 'Bài mẫu', focusKeyword: 'seo', outline });
    const texts = ['# Tiêu đề thừa\nMở bài.', '## Mục hai\nNội dung hai.', 'Nội dung ba.'];
    fetchMock.mockImplementation(async () => answer(texts.shift() ?? ''));
    await autoWriteArticle(run.context, 'art-1', run.setBusy);
    expect(run.said).toEqual([]);
    expect(run.article().content).toBe(
      '# Bài mẫu\n\nMở bài.\n\n## Mục hai\n\nNội dung hai.\n\n### Mục ba\n\nNội dung ba.\n\n' +
        '## Câu Hỏi Thường Gặp (FAQ)\n\n### Hỏi một?\n\nĐáp một.\n\n### Hỏi hai?\n\nĐáp hai.\n\n',
    );
    expect(promptOf(0)).toBe('Viết đoạn mở đầu khoảng 120-150 từ hấp dẫn cho chủ đề "Bài mẫu". Tránh lặp lại tiêu đề H1.');
    expect(run.context.checkpoint).toHaveBeenCalledTimes(1);
    expect(run.busy).toEqual([true, false]);
  });

  it('keeps an edit made while the AI writes', async () => {
    const run = harness({ title: 'Bài mẫu', outline });
    fetchMock.mockImplementation(async () => {
      if (fetchMock.mock.calls.length === 2) run.context.patchArticle('art-1', { content: 'Người dùng đã sửa.' });
      return answer('Đoạn văn.');
    });
    await autoWriteArticle(run.context, 'art-1', run.setBusy);
    expect(run.said).toEqual([`Lỗi quá trình AI viết bài: ${changedWhileWritingMessage}`]);
    expect(run.article().content).toBe('Người dùng đã sửa.');
  });

  it.each<[string, Partial<Article>, string[], string[]]>([
    ['no outline', { title: 'x' }, ['KEY-1'], [noOutlineMessage]],
    ['no key', { title: 'x', outline }, [], []],
  ])('refuses with %s and calls no model', async (_label, fields, keys, said) => {
    const run = harness(fields, keys);
    await autoWriteArticle(run.context, 'art-1', run.setBusy);
    expect(run.said).toEqual(said);
    expect(fetchMock).not.toHaveBeenCalled();
    expect(run.busy).toEqual([true, false]);
    if (keys.length === 0) expect(run.context.openSettings).toHaveBeenCalled();
  });
});
