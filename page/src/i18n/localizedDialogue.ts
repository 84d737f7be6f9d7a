import { noticeText, type Notice } from './messages';

// The browser's confirm and alert, showing the logic's questions and results in the interface language.
export function localizedDialogue(language: string): { confirm(question: Notice): boolean; alert(message: Notice): void } {
  return {
    confirm: (question) => window.confirm(noticeText(question, language)),
    alert: (message) => window.alert(noticeText(message, language)),
  };
}
