// The dialog's own sentences; the results' messages come from the publishers.
import type { PublishPlatform } from './types';

export const emptyBodyMessage = 'Bài viết chưa có nội dung văn bản để xuất bản. Hãy cho AI viết bài hoặc soạn thảo trước.';
export const testErrorPrefix = 'Lỗi kiểm tra kết nối: ';
export const publishErrorPrefix = 'Lỗi trong quá trình xuất bản: ';
export const untitledPublishTitle = 'Bài viết từ Quillora';

export const missingForTest: Record<PublishPlatform, string> = {
  wordpress: 'Vui lòng điền đầy đủ URL trang web, tên người dùng và mật khẩu ứng dụng WordPress.',
  haravan: 'Vui lòng điền tên miền cửa hàng (Shop Domain) và Access Token của Haravan.',
  webhook: 'Vui lòng nhập URL Webhook (LadiPage, CRM, v.v.).',
};

export const missingForPublish: Record<PublishPlatform, string> = {
  wordpress: 'Vui lòng điền đầy đủ thông tin kết nối WordPress.',
  haravan: 'Vui lòng điền đầy đủ thông tin cửa hàng Haravan.',
  webhook: 'Vui lòng điền URL Webhook.',
};
