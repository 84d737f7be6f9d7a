// @vitest-environment jsdom
import { act } from 'react';
import { createRoot } from 'react-dom/client';
import { describe, expect, it } from 'vitest';
import { DialogsProvider, useDialogs, type Dialogs } from '../../src/ui/useDialogs';
import { click, render, type } from '../pages/render';

const labels = { title: 'Quillora', ok: 'Đồng ý', cancel: 'Hủy', close: 'Đóng' };

// Renders the provider around a button that had the focus before the box opened.
function mount(): { dialogs: Dialogs; opener: HTMLElement; box: () => HTMLElement | null } {
  let dialogs: Dialogs | undefined;
  function Grab() {
    dialogs = useDialogs(labels);
    return (
      <button type="button" data-testid="opener">
        mở
      </button>
    );
  }
  const view = render(
    <DialogsProvider>
      <Grab />
    </DialogsProvider>,
  );
  const opener = view.get('opener');
  opener.focus();
  return { dialogs: dialogs!, opener, box: () => view.query('message-dialog') };
}

const key = (target: Element, init: KeyboardEventInit) =>
  act(() => void target.dispatchEvent(new KeyboardEvent('keydown', { bubbles: true, cancelable: true, ...init })));

async function ask<T>(start: () => Promise<T>): Promise<{ answer: Promise<T> }> {
  let answer!: Promise<T>;
  await act(async () => {
    answer = start();
  });
  return { answer };
}

describe('the program’s own question and notice boxes', () => {
  it.each<[string, (box: HTMLElement) => Promise<void> | void, boolean]>([
    ['the OK button', (box) => click(box.querySelector('[data-testid="message-dialog-ok"]')!), true],
    ['the cancel button', (box) => click(box.querySelector('[data-testid="message-dialog-cancel"]')!), false],
    ['Escape', (box) => key(box, { key: 'Escape' }), false],
  ])('a question answered by %s resolves as the browser’s would', async (_label, answerWith, expected) => {
    const { dialogs, box } = mount();
    const { answer } = await ask(() => dialogs.confirm('Bạn có chắc chắn muốn xóa bài viết này không?'));
    expect(box()?.textContent).toContain('Bạn có chắc chắn muốn xóa bài viết này không?');
    expect([...box()!.querySelectorAll('button')].map((button) => button.textContent)).toEqual(['Hủy', 'Đồng ý']);
    await answerWith(box()!);
    await expect(answer).resolves.toBe(expected);
    expect(box()).toBeNull();
  });

  it('puts the focus on the answer, keeps it inside and gives it back', async () => {
    const { dialogs, opener, box } = mount();
    const { answer } = await ask(() => dialogs.confirm('Câu hỏi?'));
    const [cancel, ok] = [...box()!.querySelectorAll('button')];
    expect(document.activeElement).toBe(ok);
    key(ok!, { key: 'Tab' });
    expect(document.activeElement).toBe(cancel);
    key(cancel!, { key: 'Tab', shiftKey: true });
    expect(document.activeElement).toBe(ok);
    await click(ok!);
    await expect(answer).resolves.toBe(true);
    expect(document.activeElement).toBe(opener);
  });

  it.each<[string, (box: HTMLElement, field: HTMLInputElement) => Promise<void> | void, string | null]>([
    [
      'a typed address and Enter',
      (_box, field) => {
        type(field, 'https://anh.example/a.png');
        key(field, { key: 'Enter' });
      },
      'https://anh.example/a.png',
    ],
    ['OK with nothing typed', (box) => click(box.querySelector('[data-testid="message-dialog-ok"]')!), ''],
    ['the cancel button', (box) => click(box.querySelector('[data-testid="message-dialog-cancel"]')!), null],
    ['Escape in the field', (_box, field) => key(field, { key: 'Escape' }), null],
  ])('a prompt answered by %s resolves as the browser’s would', async (_label, answerWith, expected) => {
    const { dialogs, opener, box } = mount();
    const { answer } = await ask(() => dialogs.prompt('Nhập URL hình ảnh:'));
    const field = box()!.querySelector<HTMLInputElement>('[data-testid="message-dialog-input"]')!;
    expect(document.activeElement, 'the text field takes the focus').toBe(field);
    expect(field.getAttribute('aria-labelledby')).toBe('message-dialog-text');
    const [cancel, ok] = [...box()!.querySelectorAll('button')];
    expect([cancel?.textContent, ok?.textContent]).toEqual(['Hủy', 'Đồng ý']);
    key(ok!, { key: 'Tab' });
    expect(document.activeElement, 'Tab wraps from the last button to the field').toBe(field);
    await act(async () => answerWith(box()!, field));
    await expect(answer).resolves.toBe(expected);
    expect(box()).toBeNull();
    expect(document.activeElement).toBe(opener);
  });

  it('closes only itself on Escape, not a dialog below it listening on the window', async () => {
    const { dialogs, box } = mount();
    const below: string[] = [];
    const listener = (event: KeyboardEvent) => void below.push(event.key);
    window.addEventListener('keydown', listener);
    try {
      const { answer } = await ask(() => dialogs.confirm('Khôi phục?'));
      key(box()!, { key: 'Escape' });
      await expect(answer).resolves.toBe(false);
      expect(below).toEqual([]);
    } finally {
      window.removeEventListener('keydown', listener);
    }
  });

  it('leaves the focus where the answer’s caller moved it', async () => {
    const { dialogs, box } = mount();
    const elsewhere = document.body.appendChild(document.createElement('button'));
    try {
      const { answer } = await ask(() => dialogs.confirm('Câu hỏi?').then((yes) => (elsewhere.focus(), yes)));
      await click(box()!.querySelector<HTMLElement>('[data-testid="message-dialog-ok"]')!);
      await expect(answer).resolves.toBe(true);
      expect(document.activeElement).toBe(elsewhere);
    } finally {
      elsewhere.remove();
    }
  });

  it('shows notices one at a time in the order asked, with the close label', async () => {
    const { dialogs, box } = mount();
    const order: string[] = [];
    await ask(() => dialogs.alert('Một').then(() => void order.push('Một')));
    await ask(() => dialogs.alert('Hai').then(() => void order.push('Hai')));
    expect(box()?.textContent).toContain('Một');
    expect(box()?.querySelector('[data-testid="message-dialog-cancel"]')).toBeNull();
    expect(box()?.querySelector('[data-testid="message-dialog-ok"]')?.textContent).toBe('Đóng');
    await click(box()!.querySelector('[data-testid="message-dialog-ok"]')!);
    expect(box()?.textContent).toContain('Hai');
    key(box()!, { key: 'Escape' });
    await act(async () => undefined);
    expect(order).toEqual(['Một', 'Hai']);
    expect(box()).toBeNull();
  });

  it('refuses to work without its provider, so no box silently falls back to the browser’s', () => {
    function Lonely() {
      useDialogs(labels);
      return null;
    }
    // Straight into a root: the test harness puts every element inside a provider.
    const root = createRoot(document.createElement('div'));
    const quiet = console.error;
    console.error = () => undefined;
    try {
      expect(() => act(() => root.render(<Lonely />))).toThrow(/DialogsProvider/);
    } finally {
      console.error = quiet;
      root.unmount();
    }
  });
});
