import { createContext, useContext, useMemo, useRef, useState, type ReactNode } from 'react';
import { MessageDialog, type MessageDialogKind, type MessageDialogLabels } from './MessageDialog';

// The asynchronous counterparts of window.alert, window.confirm and window.prompt, answered in
// the program's own dialog. Texts come in ready to show (already localized), and
// the box's labels with them, in the caller's interface language.
export interface Dialogs {
  alert(message: string): Promise<void>;
  confirm(question: string): Promise<boolean>;
  // The text typed (empty when nothing was), or null when declined.
  prompt(question: string): Promise<string | null>;
}

interface Answer {
  yes: boolean;
  text: string;
}

interface Pending {
  id: number;
  kind: MessageDialogKind;
  message: string;
  labels: MessageDialogLabels;
  answer: (yes: boolean, text: string) => void;
}

type Ask = (kind: MessageDialogKind, message: string, labels: MessageDialogLabels) => Promise<Answer>;

const DialogsContext = createContext<Ask | null>(null);

// One box at a time, in the order they were asked, as the browser's were.
export function DialogsProvider({ children }: { children: ReactNode }) {
  const [queue, setQueue] = useState<Pending[]>([]);
  const ask = useMemo<Ask>(() => {
    let asked = 0;
    return (kind, message, labels) =>
      new Promise<Answer>((resolve) => {
        asked += 1;
        const pending: Pending = {
          id: asked,
          kind,
          message,
          labels,
          answer: (yes, text) => {
            setQueue((current) => current.filter((item) => item !== pending));
            resolve({ yes, text });
          },
        };
        setQueue((current) => [...current, pending]);
      });
  }, []);
  const shown = queue[0];
  return (
    <DialogsContext.Provider value={ask}>
      {children}
      {shown && (
        <MessageDialog key={shown.id} kind={shown.kind} message={shown.message} labels={shown.labels} onAnswer={shown.answer} />
      )}
    </DialogsContext.Provider>
  );
}

// The same object for the caller's whole life, asking with the labels of its latest render.
export function useDialogs(labels: MessageDialogLabels): Dialogs {
  const ask = useContext(DialogsContext);
  if (!ask) throw new Error('useDialogs needs a DialogsProvider above it');
  const latest = useRef(labels);
  latest.current = labels;
  return useMemo<Dialogs>(
    () => ({
      alert: async (message) => void (await ask('alert', message, latest.current)),
      confirm: async (question) => (await ask('confirm', question, latest.current)).yes,
      prompt: async (question) => {
        const { yes, text } = await ask('prompt', question, latest.current);
        return yes ? text : null;
      },
    }),
    [ask],
  );
}
