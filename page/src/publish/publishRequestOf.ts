import type { Article } from '../model/types';
import type { PublishRequest, PublishStatus } from './types';

// The post's title when the article has neither a title nor a focus keyword.
export const untitledPublishTitle = 'Bài viết từ Quillora';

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
