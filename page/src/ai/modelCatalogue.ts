import type { AppSettings } from '../model/types';

export type BadgeColour = 'purple' | 'emerald' | 'indigo' | 'blue' | 'slate' | 'amber' | 'rose';

export interface ModelEntry {
  id: string;
  name: string;
  badge: string;
  badgeColour: BadgeColour;
  description: string;
}

export const defaultModelId = 'gemini-2.5-pro';
export const customModelId = 'custom';

export const geminiModelCatalogue: readonly ModelEntry[] = [
  {
    id: 'gemini-2.5-pro',
    name: 'Gemini 2.5 Pro',
    badge: 'Khuyên Dùng',
    badgeColour: 'purple',
    description: 'Mô hình 2.5 Pro đa năng cao cấp: Tối ưu lập luận chuyên sâu, cấu trúc bài viết và chiều sâu On-page.',
  },
  {
    id: 'gemini-3.5-flash-lite',
    name: 'Gemini 3.5 Flash Lite',
    badge: 'Khuyên Dùng',
    badgeColour: 'emerald',
    description:
      'Mô hình thế hệ 3.5 Flash-Lite chính thức: Tốc độ phản hồi cực nhanh, độ trễ thấp, tối ưu chi phí tối đa cho viết bài On-page.',
  },
  {
    id: 'gemini-3.1-flash-lite',
    name: 'Gemini 3.1 Flash Lite',
    badge: 'Next-Gen Lite',
    badgeColour: 'indigo',
    description: 'Phiên bản 3.1 Flash Lite: Tối ưu cho xử lý dữ liệu và tạo nội dung số lượng lớn.',
  },
  {
    id: 'gemini-2.5-flash',
    name: 'Gemini 2.5 Flash',
    badge: 'Tốc Độ Cao',
    badgeColour: 'blue',
    description: 'Mô hình 2.5 Flash cân bằng hoàn hảo giữa tốc độ và chiều sâu lập luận On-page.',
  },
  {
    id: 'gemini-2.0-flash',
    name: 'Gemini 2.0 Flash',
    badge: 'Đa Nhiệm',
    badgeColour: 'purple',
    description: 'Thế hệ 2.0 Flash đa nhiệm, xử lý tốt văn phong tiếng Việt phong phú.',
  },
  {
    id: 'gemini-1.5-flash',
    name: 'Gemini 1.5 Flash',
    badge: 'Ổn Định Nhất',
    badgeColour: 'slate',
    description: 'Phiên bản Flash tiêu chuẩn quốc tế, hoạt động ổn định nhất và tương thích 100% mọi tài khoản.',
  },
  {
    id: 'gemini-1.5-pro',
    name: 'Gemini 1.5 Pro',
    badge: 'Chuyên Sâu',
    badgeColour: 'amber',
    description: 'Mô hình Pro với khả năng suy luận chuyên sâu, phù hợp các bài viết nghiên cứu phức tạp.',
  },
  {
    id: 'custom',
    name: 'Tùy Chỉnh Model ID Thủ Công...',
    badge: 'Custom',
    badgeColour: 'rose',
    description: 'Tự nhập bất kỳ mã model nào của Google AI (như gemini-exp, các bản preview cá nhân).',
  },
];

export function resolveModelId(settings: Pick<AppSettings, 'geminiModel' | 'customModelId'>): string {
  if (settings.geminiModel === customModelId) return settings.customModelId?.trim() || defaultModelId;
  return settings.geminiModel || defaultModelId;
}

// The label of the model picker in the workspace header.
export function modelLabel(modelId: string): string {
  return geminiModelCatalogue.find((entry) => entry.id === modelId)?.name ?? 'Gemini 2.5 Pro';
}
