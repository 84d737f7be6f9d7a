// A small DOM harness over react-dom: render, find by test id, click and type
// the way a user's events reach React.
import { act, createElement, type ReactElement } from 'react';
import { createRoot, type Root } from 'react-dom/client';
import { afterEach } from 'vitest';
import { DialogsProvider } from '../../src/ui/useDialogs';

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

const mounted: Array<{ root: Root; container: HTMLElement }> = [];

afterEach(() => {
  for (const { root, container } of mounted.splice(0)) {
    act(() => root.unmount());
    container.remove();
  }
});

export interface Rendered {
  container: HTMLElement;
  get(testId: string): HTMLElement;
  query(testId: string): HTMLElement | null;
  rerender(element: ReactElement): void;
}

// Inside the question and notice boxes' provider, as the page's root renders everything.
const rooted = (element: ReactElement) => createElement(DialogsProvider, null, element);

export function render(element: ReactElement): Rendered {
  const container = document.createElement('div');
  document.body.append(container);
  const root = createRoot(container);
  mounted.push({ root, container });
  act(() => root.render(rooted(element)));
  const query = (testId: string) => container.querySelector<HTMLElement>(`[data-testid="${testId}"]`);
  return {
    container,
    query,
    get(testId) {
      const element = query(testId);
      if (!element) throw new Error(`no element with data-testid "${testId}"`);
      return element;
    },
    rerender: (next) => act(() => root.render(rooted(next))),
  };
}

export async function click(element: HTMLElement): Promise<void> {
  await act(async () => {
    element.click();
  });
}

// Through the native setter, so React's value tracking sees a change.
export function type(element: HTMLElement, value: string): void {
  const prototype = element instanceof HTMLTextAreaElement ? HTMLTextAreaElement.prototype : HTMLInputElement.prototype;
  act(() => {
    Object.getOwnPropertyDescriptor(prototype, 'value')!.set!.call(element, value);
    element.dispatchEvent(new Event('input', { bubbles: true }));
  });
}

export async function chooseFile(input: HTMLInputElement, file: File | null): Promise<void> {
  Object.defineProperty(input, 'files', { value: file ? [file] : [], configurable: true });
  await act(async () => {
    input.dispatchEvent(new Event('change', { bubbles: true }));
  });
}

// Lets pending promises (fetch stand-ins, store saves) settle inside act.
export async function settle(): Promise<void> {
  await act(async () => {
    for (let round = 0; round < 5; round += 1) await new Promise((resolve) => setTimeout(resolve, 0));
  });
}

export const buttonByText = (container: HTMLElement, text: string) =>
  [...container.querySelectorAll('button')].find((button) => button.textContent?.trim() === text);

// The program's question, notice or prompt box on screen, if any.
export const shownBox = () => document.querySelector<HTMLElement>('[data-testid="message-dialog"]');

// Answers the box on screen as a user would: OK (true), cancel (false) or a typed
// text then OK (a string). Returns the box's message; throws when none is shown.
// Waits on promise ticks only, so it works under fake timers too.
export async function answerBox(answer: boolean | string = true): Promise<string> {
  await ticks();
  const box = shownBox();
  if (!box) throw new Error('no question or notice box is shown');
  const message = box.querySelector('#message-dialog-text')?.textContent ?? '';
  if (typeof answer === 'string') type(box.querySelector<HTMLInputElement>('[data-testid="message-dialog-input"]')!, answer);
  const button = box.querySelector<HTMLElement>(`[data-testid="message-dialog-${answer === false ? 'cancel' : 'ok'}"]`);
  if (!button) throw new Error(`the box has no ${answer === false ? 'cancel' : 'OK'} button`);
  await click(button);
  await ticks();
  return message;
}

const ticks = () =>
  act(async () => {
    for (let round = 0; round < 10; round += 1) await Promise.resolve();
  });
