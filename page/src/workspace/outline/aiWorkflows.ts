// The two AI workflows that work on a whole article: outline generation and
// automatic writing. The shell supplies the library access and the dialogs.
import { optionsFromSettings, type GenerateOptions } from '../../ai/generateOptions';
import { generateText } from '../../ai/generateText';
import { isRelayProvider } from '../../ai/relayClient';
import { requireGeneratedText } from '../../ai/requireGeneratedText';
import { writeSection } from '../../ai/writeSection';
import { buildOutlinePrompt, parseOutlineResponse, sectionSystemInstruction, stripLeadingHeading } from '../../engine';
import type { AppSettings, Article, ProjectData } from '../../model/types';
import { MessageError, noticeOf, type Notice } from '../../i18n/messages';

export interface WriteProgress {
  // 0 is the introduction; 1..total the sections in outline order.
  step: number;
  total: number;
  heading: string;
}

export interface WorkflowContext {
  library(): ProjectData;
  patchArticle(id: string, patch: Partial<Article>): void;
  checkpoint(): Promise<void>;
  rotateKey(nextIndex: number, nextKey: string): void;
  openSettings(): void;
  alert(message: Notice): Promise<void>;
  confirm(question: Notice): Promise<boolean>;
}

export function currentApiKey(settings: Pick<AppSettings, 'geminiApiKey' | 'geminiApiKeys' | 'activeKeyIndex'>): string {
  if (settings.geminiApiKey) return settings.geminiApiKey;
  const pool = settings.geminiApiKeys;
  return pool.length === 0 ? '' : pool[settings.activeKeyIndex] || pool[0] || '';
}

const stripMarks = (heading: string) => heading.replace(/^[#\s]+/, '').trim();

// Each call takes the key options from the settings as they stand when it starts,
// so a key that failed over once is not tried first again.
function callOptions(context: WorkflowContext): GenerateOptions {
  return optionsFromSettings(context.library().settings, context.rotateKey);
}

function findArticle(context: WorkflowContext, id: string): Article | undefined {
  return context.library().articles.find((article) => article.id === id);
}

export async function generateOutline(context: WorkflowContext, articleId: string | undefined, busy: (on: boolean) => void) {
  const article = articleId ? findArticle(context, articleId) : undefined;
  if (!article) return;
  let keyword = article.focusKeyword.trim();
  if (!keyword) {
    const firstTarget = article.lsiKeywords[0]?.trim() ?? '';
    const title = article.title.trim();
    keyword = firstTarget || (title && !title.includes('Chưa đặt tiêu đề') ? title : '');
    if (keyword) context.patchArticle(article.id, { focusKeyword: keyword });
  }
  if (!keyword) {
    await context.alert({ code: 'page.noKeyword' });
    return;
  }
  if (!currentApiKey(context.library().settings) && !isRelayProvider()) {
    if (await context.confirm({ code: 'page.missingKeyQuestion' })) context.openSettings();
    return;
  }
  busy(true);
  try {
    const prompt = buildOutlinePrompt(
      keyword,
      article.lsiKeywords ?? [],
      article.tone || 'Chuyên gia phân tích sâu sắc',
      article.targetAudience || 'Độc giả tìm kiếm thông tin',
    );
    const outline = parseOutlineResponse(await generateText(prompt, { ...callOptions(context), jsonMode: true }));
    context.patchArticle(article.id, {
      focusKeyword: keyword,
      outline,
      title: outline.titles[0] || `Hướng Dẫn Toàn Diện Về ${keyword}`,
      metaDescription: outline.metaDescription || '',
      searchIntent: outline.searchIntent || `Ý định tìm kiếm thông tin chi tiết về ${keyword}`,
    });
  } catch (error) {
    await context.alert({ code: 'page.outlineError', params: { detail: noticeOf(error) } });
  } finally {
    busy(false);
  }
}

// Builds the whole body in memory and writes it with one patch at the end, unless
// the article changed meanwhile.
export async function autoWriteArticle(
  context: WorkflowContext,
  articleId: string | undefined,
  busy: (on: boolean) => void,
  progress: (step: WriteProgress | null) => void = () => {},
) {
  const article = articleId ? findArticle(context, articleId) : undefined;
  if (!article) return;
  busy(true);
  try {
    if (!currentApiKey(context.library().settings) && !isRelayProvider()) {
      context.openSettings();
      return;
    }
    const outline = article.outline;
    if (!outline || outline.outline.length === 0) {
      await context.alert({ code: 'page.noOutline' });
      return;
    }
    if (article.content.trim() !== '' && !(await context.confirm({ code: 'page.rewriteQuestion' }))) return;
    await context.checkpoint();

    const relay = isRelayProvider();
    const subject = article.title || article.focusKeyword || 'Bài viết chưa có tiêu đề';
    const total = outline.outline.length;
    let text = `# ${subject}\n\n`;

    progress({ step: 0, total, heading: subject });
    const introPrompt = `Viết đoạn mở đầu khoảng ${relay ? '80-100' : '120-150'} từ hấp dẫn cho chủ đề "${subject}". Tránh lặp lại tiêu đề H1.`;
    const introOptions = relay
      ? { ...callOptions(context), maxOutputTokens: 1024, systemInstruction: sectionSystemInstruction }
      : callOptions(context);
    const introduction = requireGeneratedText(stripLeadingHeading((await generateText(introPrompt, introOptions)).trim()).trim());
    text += `${introduction}\n\n`;

    const focusKeyword = article.focusKeyword || article.lsiKeywords[0] || 'Chủ đề bài viết';
    for (const [index, section] of outline.outline.entries()) {
      const heading = stripMarks(section.heading);
      progress({ step: index + 1, total, heading });
      const answer = await writeSection(
        { focusKeyword, sectionTitle: heading, keyPoints: section.keyPoints, tone: article.tone, previousContextSummary: '' },
        callOptions(context),
      );
      const body = requireGeneratedText(stripLeadingHeading(answer.trim()).trim());
      text += `${section.level === 3 ? '### ' : '## '}${heading}\n\n${body}\n\n`;
    }
    if (outline.faq.length > 0) {
      text += '## Câu Hỏi Thường Gặp (FAQ)\n\n';
      for (const item of outline.faq) text += `### ${stripMarks(item.question)}\n\n${item.answer.trim()}\n\n`;
    }

    const now = findArticle(context, article.id);
    if (!now || now.content !== article.content) throw new MessageError('page.changedWhileWriting');
    context.patchArticle(article.id, { content: text });
  } catch (error) {
    await context.alert({ code: 'page.writeError', params: { detail: noticeOf(error) } });
  } finally {
    progress(null);
    busy(false);
  }
}
