import { localizeMessage } from './localizeMessage';

// The browser's confirm and alert, showing the logic's questions and results in the interface language.
export function localizedDialogue(language: string): { confirm(question: string): boolean; alert(message: string): void } {
  return {
    confirm: (question) => window.confirm(localizeMessage(question, language)),
    alert: (message) => window.alert(localizeMessage(message, language)),
  };
}
