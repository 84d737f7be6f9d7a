import { createContext, useContext, useMemo, useState, type ReactNode } from 'react';
import { MessageDialog, type MessageDialogLabels } from './MessageDialog';

// The asynchronous counterparts of window.alert and window.confirm, answered in
// the program's own dialog. Texts come in ready to show (already localized).
export interface Dialogs {
  alert(message: string): Promise<void>;
  confirm(question: string): Promise<boolean>;
}

interface Pending {
  id: number;
  kind: 'alert' | 'confirm';
  message: string;
  answer: (yes: boolean) => void;
}

const DialogsContext = createContext<Dialogs | null>(null);

// One box at a time, in the order they were asked, as the browser's were.
export function DialogsProvider({ labels, children }: { labels: MessageDialogLabels; children: ReactNode }) {
  const [queue, setQueue] = useState<Pending[]>([]);
  const dialogs = useMemo<Dialogs>(() => {
    let asked = 0;
    const ask = (kind: Pending['kind'], message: string) =>
      new Promise<boolean>((resolve) => {
        asked += 1;
        const pending: Pending = {
          id: asked,
          kind,
          message,
          answer: (yes) => {
            setQueue((current) => current.filter((item) => item !== pending));
            resolve(yes);
          },
        };
        setQueue((current) => [...current, pending]);
      });
    return {
      alert: async (message) => void (await ask('alert', message)),
      confirm: (question) => ask('confirm', question),
    };
  }, []);
  const shown = queue[0];
  return (
    <DialogsContext.Provider value={dialogs}>
      {children}
      {shown && <MessageDialog key={shown.id} kind={shown.kind} message={shown.message} labels={labels} onAnswer={shown.answer} />}
    </DialogsContext.Provider>
  );
}

export function useDialogs(): Dialogs {
  const dialogs = useContext(DialogsContext);
  if (!dialogs) throw new Error('useDialogs needs a DialogsProvider above it');
  return dialogs;
}
