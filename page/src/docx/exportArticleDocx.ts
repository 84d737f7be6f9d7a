// The Word export of one article, from a row of My Articles ("list") or from
// the workspace's menu ("workspace"); the two differ only in their messages.
import { wordExportFileName } from '../engine';
import { downloadBlob } from '../files/downloadBlob';
import { errorMessage } from '../model/errorMessage';
import type { Article } from '../model/types';

export type DocxExportVariant = 'list' | 'workspace';

export const docxExportMessages = {
  emptyRow: (title: string) =>
    `Bài viết "${title || 'Chưa đặt tiêu đề'}" hiện chưa có nội dung văn bản.\n\nBạn hãy bấm vào biểu tượng cây bút để mở bài viết và cho AI viết bài trước nhé.`,
  emptyActive: 'Bài viết chưa có nội dung để xuất file Word.\n\nBạn hãy cho AI viết bài hoặc soạn thảo nội dung trước nhé.',
  exported: (fileName: string) =>
    `Đã xuất file Word "${fileName}" thành công! Vui lòng kiểm tra thư mục Downloads trên máy tính của bạn.`,
  failed: (reason: string) => `Lỗi xuất file Word: ${reason}`,
};

export interface DocxExportEvents {
  alert(message: string): void;
  busy(on: boolean): void;
  // The list variant's toast text.
  exported?(message: string): void;
  save?(fileName: string, file: Blob): void;
}

// False when there was no body to export (a blank one counts as none): the
// workspace menu then stays open behind its alert.
export async function exportArticleDocx(
  article: Article | undefined,
  variant: DocxExportVariant,
  events: DocxExportEvents,
): Promise<boolean> {
  if (!article || !article.content || article.content.trim() === '') {
    events.alert(variant === 'list' ? docxExportMessages.emptyRow(article?.title ?? '') : docxExportMessages.emptyActive);
    return false;
  }
  events.busy(true);
  try {
    // The Word writer is a large module that most sessions never need: it loads on the first export.
    const { buildArticleDocx } = await import('./buildArticleDocx');
    const file = await buildArticleDocx({
      title: article.title || 'Bai_Viet_SEO',
      metaDescription: article.metaDescription,
      focusKeyword: article.focusKeyword,
      content: article.content,
      faq: article.outline?.faq,
    });
    const fileName = wordExportFileName(article.title);
    (events.save ?? downloadBlob)(fileName, file);
    if (variant === 'list') events.exported?.(docxExportMessages.exported(fileName));
  } catch (error) {
    events.alert(docxExportMessages.failed(errorMessage(error)));
  } finally {
    events.busy(false);
  }
  return true;
}
