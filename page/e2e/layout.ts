// Layout checks shared by the screen tests: text that leaves its box or its screen.
import type { Page } from 'playwright-core';

export interface ClipOptions {
  // Also count text taller than its box (cards whose height follows their text).
  vertical?: boolean;
}

// The texts (first 60 characters) of elements under the test id whose own text overflows their
// box, or that stand outside the root's box. Inputs and ellipsis-truncated labels are meant to cut.
export function clippedTexts(page: Page, rootTestId: string, options: ClipOptions = {}): Promise<string[]> {
  return page.evaluate(
    ({ testId, vertical }) => {
      const root = document.querySelector(`[data-testid="${testId}"]`)!;
      const bounds = root.getBoundingClientRect();
      const clipped: string[] = [];
      for (const element of root.querySelectorAll<HTMLElement>('*')) {
        if (element.closest('[hidden]') || element.closest('svg') || element instanceof HTMLInputElement) continue;
        const box = element.getBoundingClientRect();
        const outside = box.width > 0 && (box.left < bounds.left - 1 || box.right > bounds.right + 1);
        const isControl = element instanceof HTMLButtonElement;
        const ownText = [...element.childNodes].some((node) => node.nodeType === Node.TEXT_NODE && node.textContent!.trim() !== '');
        if (!ownText && !isControl) continue;
        const overflows =
          ownText &&
          element.clientWidth > 0 &&
          getComputedStyle(element).textOverflow !== 'ellipsis' &&
          (element.scrollWidth > element.clientWidth + 1 || (vertical && element.scrollHeight > element.clientHeight + 1));
        if (overflows || outside)
          clipped.push((element.textContent!.trim() || element.getAttribute('aria-label') || element.title).slice(0, 60));
      }
      return clipped;
    },
    { testId: rootTestId, vertical: options.vertical ?? false },
  );
}
