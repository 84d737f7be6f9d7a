// The Word export of one article, from a row of My Articles ("list") or from
// the workspace's menu ("workspace"); the two differ only in their messages.
import { wordExportFileName } from '../engine';
import { downloadBlob } from '../files/downloadBlob';
import { noticeOf, type Message, type Notice } from '../i18n/messages';
import type { Article } from '../model/types';
import { readLocalImage } from '../images/localImages';
import { isRunningInHost } from '../host/bridge';
import { fetchImage } from '../host/commands';
import type { DocxSources } from './buildArticleDocx';

export type DocxExportVariant = 'list' | 'workspace';

// In the desktop program the page reaches only the configured sites, so the host
// fetches the pictures; the browser preview fetches them itself.
export function imageFetchSource(): DocxSources['fetchImage'] {
  if (!isRunningInHost()) return undefined;
  return async (url) => {
    const { base64 } = await fetchImage(url);
    const text = atob(base64);
    const bytes = new Uint8Array(text.length);
    for (let index = 0; index < text.length; index++) bytes[index] = text.charCodeAt(index);
    return bytes;
  };
}

export const docxExportMessages = {
  // A row without a title names its stand-in title, which is part of the sentence.
  emptyRow: (title: string): Message =>
    title ? { code: 'page.docxEmptyRow', params: { title } } : { code: 'page.docxEmptyUntitledRow' },
  emptyActive: { code: 'page.docxEmptyActive' } as Message,
  exported: (fileName: string): Message => ({ code: 'page.docxExported', params: { fileName } }),
  // The list's toast, or the workspace's alert (it has no toast), when images were left out.
  exportedWithoutImages: (fileName: string, count: number): Message => ({
    code: 'page.docxExportedMissingImages',
    params: { fileName, count },
  }),
  imagesMissing: (fileName: string, count: number): Message => ({
    code: 'page.docxMissingImages',
    params: { fileName, count },
  }),
  failed: (error: unknown): Message => ({ code: 'page.docxFailed', params: { detail: noticeOf(error) } }),
};

export interface DocxExportEvents {
  alert(message: Notice): void;
  busy(on: boolean): void;
  // The list variant's toast text.
  exported?(message: Notice): void;
  save?(fileName: string, file: Blob): void;
}

// False when there was no body to export (a blank one counts as none): the
// workspace menu then stays open behind its alert.
export async function exportArticleDocx(
  article: Article | undefined,
  variant: DocxExportVariant,
  events: DocxExportEvents,
  sources: DocxSources = {},
): Promise<boolean> {
  if (!article || !article.content || article.content.trim() === '') {
    events.alert(variant === 'list' ? docxExportMessages.emptyRow(article?.title ?? '') : docxExportMessages.emptyActive);
    return false;
  }
  events.busy(true);
  try {
    // The Word writer is a large module that most sessions never need: it loads on the first export.
    const { buildArticleDocx } = await import('./buildArticleDocx');
    const { file, missingImages } = await buildArticleDocx(
      {
        title: article.title || 'Bai_Viet_SEO',
        metaDescription: article.metaDescription,
        focusKeyword: article.focusKeyword,
        content: article.content,
        faq: article.outline?.faq,
      },
      { readLocalImage, fetchImage: imageFetchSource(), ...sources },
    );
    const fileName = wordExportFileName(article.title);
    (events.save ?? downloadBlob)(fileName, file);
    if (variant === 'list') {
      events.exported?.(
        missingImages ? docxExportMessages.exportedWithoutImages(fileName, missingImages) : docxExportMessages.exported(fileName),
      );
    } else if (missingImages) {
      events.alert(docxExportMessages.imagesMissing(fileName, missingImages));
    }
  } catch (error) {
    events.alert(docxExportMessages.failed(error));
  } finally {
    events.busy(false);
  }
  return true;
}
