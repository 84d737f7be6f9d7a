import type { SaveStatus } from './projectSession';

const labels = {
  vi: { saved: 'Đã lưu', saving: 'Đang lưu…', error: 'Chưa lưu được' },
  en: { saved: 'Saved', saving: 'Saving…', error: 'Save failed' },
} as const;

export function saveStatusText(status: SaveStatus, language: string | undefined): string {
  return (language === 'vi' || language === undefined ? labels.vi : labels.en)[status];
}

export const saveStatusColour: Record<SaveStatus, string> = {
  saved: 'bg-emerald-500',
  saving: 'bg-amber-400',
  error: 'bg-red-500',
};
