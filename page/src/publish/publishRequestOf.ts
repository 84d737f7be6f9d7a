import type { Article } from '../model/types';
import { untitledPublishTitle } from './dialogMessages';
import type { PublishRequest, PublishStatus } from './types';

export function publishRequestOf(article: Article, status: PublishStatus): PublishRequest {
  const request: PublishRequest = {
    title: article.title || article.focusKeyword || untitledPublishTitle,
    content: article.content,
    metaDescription: article.metaDescription,
    focusKeyword: article.focusKeyword,
    status,
  };
  if (article.lsiKeywords.length > 0) request.tags = [...article.lsiKeywords];
  return request;
}
