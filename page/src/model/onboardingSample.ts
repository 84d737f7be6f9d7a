import type { Article } from './types';

const title = 'Hướng Dẫn Sử Dụng Quillora - Trợ Lý Viết Bài Chuẩn On-Page SEO';
const metaDescription =
  'Khám phá Quillora: giải pháp tạo dàn ý chuyên sâu, viết bài On-Page SEO tự động và tối ưu hóa thứ hạng Google bằng Google Gemini AI.';
const searchIntent = 'Người dùng muốn nắm vững quy trình viết bài và tối ưu SEO tự động với Quillora.';

// Taken once, when the page starts: resetting twice gives the same timestamps.
const startedAt = Date.now();

const content = `Chào mừng bạn đến với **Quillora**, trợ lý giúp bạn viết bài chuẩn SEO: lập dàn ý, viết từng phần và tối ưu On-Page ngay trên máy tính của mình.

## Giới Thiệu Về Nền Tảng Quillora

Quillora kết hợp mô hình Google Gemini với bộ chấm điểm SEO trực tiếp, để bạn đi từ một từ khóa chính đến một bài viết hoàn chỉnh, rõ ràng và đúng ý định tìm kiếm.

## Quy Trình 3 Bước Lập Dàn Ý Và Viết Bài Tự Động

1. **Nhập từ khóa chính:** gõ từ khóa vào ô *Từ khóa chính* ở bảng dàn ý bên trái.
2. **Tạo dàn ý bằng AI:** bấm nút xoay vòng cạnh mục *Dàn ý bài viết* để AI đề xuất tiêu đề, mô tả và các đề mục.
3. **Viết bài tự động:** bấm *AI Viết Bài Tự Động* để AI viết phần mở đầu, từng đề mục và phần hỏi đáp.

## Kiểm Toán Điểm Số SEO Và Xuất Bản Đa Nền Tảng

Bảng kiểm toán chấm bài trên thang 100 điểm theo chín tiêu chí On-Page. Khi đạt điểm tốt, bạn có thể xuất file Word hoặc bấm **Đăng WordPress** để đăng bài ngay.`;

export const onboardingSample: Article = Object.freeze({
  id: 'quillora-onboarding-guide',
  title,
  metaDescription,
  focusKeyword: 'viết bài chuẩn SEO',
  lsiKeywords: ['viết bài chuẩn SEO', 'tối ưu On-Page', 'AI SEO Copywriting', 'Google On-Page'],
  contentType: 'blog',
  tone: 'Chuyên gia phân tích sâu sắc, uy tín và chuẩn mực',
  targetAudience: 'Người sáng tạo nội dung, SEOer, chủ website',
  searchIntent,
  featuredImage: 'https://images.unsplash.com/photo-1499750310107-5fef28a66643?auto=format&fit=crop&w=1200&q=80',
  outline: {
    searchIntent,
    titles: [title],
    metaDescription,
    outline: [
      {
        heading: 'Giới Thiệu Về Nền Tảng Quillora',
        level: 2,
        keyPoints: [
          'Quillora là trợ lý viết bài chuẩn On-Page SEO chạy trên máy tính, dữ liệu nằm trên máy của bạn.',
          'Kết hợp Google Gemini với bộ chấm điểm SEO cập nhật theo từng lần gõ phím.',
        ],
      },
      {
        heading: 'Quy Trình 3 Bước Lập Dàn Ý Và Viết Bài Tự Động',
        level: 2,
        keyPoints: [
          'Bước 1: nhập từ khóa chính vào bảng dàn ý.',
          'Bước 2: bấm nút xoay vòng để AI tạo dàn ý.',
          'Bước 3: bấm AI Viết Bài Tự Động để AI viết toàn bài.',
        ],
      },
      {
        heading: 'Kiểm Toán Điểm Số SEO Và Xuất Bản Đa Nền Tảng',
        level: 2,
        keyPoints: [
          'Chấm điểm On-Page theo chín tiêu chí trên thang 100.',
          'Đăng bài lên WordPress hoặc xuất file Word chỉ với một cú bấm.',
        ],
      },
    ],
    faq: [
      {
        question: 'Quillora hỗ trợ những mô hình Gemini nào?',
        answer: 'Quillora hỗ trợ các mô hình Gemini phổ biến và tự động xoay vòng giữa nhiều khóa API khi một khóa hết hạn mức.',
      },
      {
        question: 'Làm sao để bắt đầu một bài viết mới?',
        answer: 'Bấm nút "+ Tạo Bài Mới" ở thanh bên trái, rồi nhập từ khóa chính cho bài viết.',
      },
    ],
  },
  content,
  createdAt: startedAt,
  updatedAt: startedAt,
}) as Article;
