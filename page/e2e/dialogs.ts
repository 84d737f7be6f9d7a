// The program's own question and notice boxes, answered as a user would, the way
// Playwright's "dialog" event answered the browser's. Call before the page loads.
import type { Page } from 'playwright-core';

export interface ShownDialog {
  kind: 'alert' | 'confirm';
  message: string;
}

// Every box shown is recorded in order; a question gets `answer`'s reply (OK by default).
export async function answerDialogs(page: Page, answer: (shown: ShownDialog) => boolean = () => true): Promise<ShownDialog[]> {
  const shown: ShownDialog[] = [];
  await page.exposeFunction('__answerQuilloraDialog', (kind: ShownDialog['kind'], message: string) => {
    const dialog = { kind, message };
    shown.push(dialog);
    return answer(dialog);
  });
  await page.addInitScript(() => {
    const answered = new WeakSet<Element>();
    const reply = window as unknown as { __answerQuilloraDialog(kind: string, message: string): Promise<boolean> };
    new MutationObserver(() => {
      const box = document.querySelector('[data-testid="message-dialog"]');
      if (!box || answered.has(box)) return;
      answered.add(box);
      const message = box.querySelector('#message-dialog-text')?.textContent ?? '';
      void reply.__answerQuilloraDialog(box.getAttribute('data-kind') ?? 'alert', message).then((yes) => {
        const button = box.querySelector<HTMLButtonElement>(
          yes ? '[data-testid="message-dialog-ok"]' : '[data-testid="message-dialog-cancel"]',
        );
        (button ?? box.querySelector<HTMLButtonElement>('[data-testid="message-dialog-ok"]'))?.click();
      });
    }).observe(document, { childList: true, subtree: true });
  });
  return shown;
}

export const messagesOf = (shown: ShownDialog[]) => shown.map((dialog) => dialog.message);
