import { useMemo } from 'react';
import { useDialogs, type Dialogs } from '../ui/useDialogs';
import { dialogLabels } from './dialogLabels';
import { dictionaryFor } from './dictionary';
import { useLanguage } from './language';
import { noticeText, type Notice } from './messages';

// The program's own boxes, showing the logic's questions and results in the interface language.
export interface LocalizedDialogue {
  alert(message: Notice): Promise<void>;
  confirm(question: Notice): Promise<boolean>;
  prompt(question: Notice): Promise<string | null>;
}

export function localizedDialogue(dialogs: Dialogs, language: string): LocalizedDialogue {
  return {
    alert: (message) => dialogs.alert(noticeText(message, language)),
    confirm: (question) => dialogs.confirm(noticeText(question, language)),
    prompt: (question) => dialogs.prompt(noticeText(question, language)),
  };
}

// For screens inside the language context: boxes labelled and worded in its language,
// the same object while the language stays.
export function useLocalizedDialogue(): LocalizedDialogue {
  const language = useLanguage();
  const dialogs = useDialogs(dialogLabels(dictionaryFor(language)));
  return useMemo(() => localizedDialogue(dialogs, language), [dialogs, language]);
}
