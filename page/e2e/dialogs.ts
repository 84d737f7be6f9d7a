// The program's own question, notice and prompt boxes, answered as a user would, the
// way Playwright's "dialog" event answered the browser's. Call before the page loads.
import type { Page } from 'playwright-core';

export interface ShownDialog {
  // 'browser' is one of the browser's own boxes, which the page must no longer show.
  kind: 'alert' | 'confirm' | 'prompt' | 'browser';
  message: string;
}

// OK (true), cancel (false), or for a prompt the text typed before OK.
export type DialogAnswer = boolean | string;

// Every box shown is recorded in order; a question gets `answer`'s reply (OK by default,
// a prompt declined). A browser box is recorded too and dismissed, so a test comparing
// the boxes it saw notices one.
export async function answerDialogs(
  page: Page,
  answer: (shown: ShownDialog) => DialogAnswer = (shown) => shown.kind !== 'prompt',
): Promise<ShownDialog[]> {
  const shown: ShownDialog[] = [];
  page.on('dialog', (dialog) => {
    shown.push({ kind: 'browser', message: dialog.message() });
    void dialog.dismiss();
  });
  await page.exposeFunction('__answerQuilloraDialog', (kind: ShownDialog['kind'], message: string) => {
    const dialog = { kind, message };
    shown.push(dialog);
    return answer(dialog);
  });
  await page.addInitScript(() => {
    const answered = new WeakSet<Element>();
    const reply = window as unknown as { __answerQuilloraDialog(kind: string, message: string): Promise<boolean | string> };
    new MutationObserver(() => {
      const box = document.querySelector('[data-testid="message-dialog"]');
      if (!box || answered.has(box)) return;
      answered.add(box);
      const message = box.querySelector('#message-dialog-text')?.textContent ?? '';
      void reply.__answerQuilloraDialog(box.getAttribute('data-kind') ?? 'alert', message).then(async (given) => {
        const field = box.querySelector<HTMLInputElement>('[data-testid="message-dialog-input"]');
        if (field && typeof given === 'string') {
          // Through the native setter, so React sees the typing, and rendered before OK.
          Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value')!.set!.call(field, given);
          field.dispatchEvent(new Event('input', { bubbles: true }));
          await new Promise((resolve) => setTimeout(resolve, 0));
        }
        const button = box.querySelector<HTMLButtonElement>(
          given === false ? '[data-testid="message-dialog-cancel"]' : '[data-testid="message-dialog-ok"]',
        );
        (button ?? box.querySelector<HTMLButtonElement>('[data-testid="message-dialog-ok"]'))?.click();
      });
    }).observe(document, { childList: true, subtree: true });
  });
  return shown;
}

export const messagesOf = (shown: ShownDialog[]) => shown.map((dialog) => dialog.message);
