export const emptyResultMessage = 'AI chưa trả về nội dung. Vui lòng thử lại.';

export function requireGeneratedText(text: string | null | undefined): string {
  if (!text || text.trim() === '') throw new Error(emptyResultMessage);
  return text;
}
