import { useEffect, type RefObject } from 'react';

// Closes a menu on a mouse press outside it and its button.
export function useDismiss(open: boolean, close: () => void, ...parts: Array<RefObject<HTMLElement | null>>): void {
  useEffect(() => {
    if (!open) return;
    const onPress = (event: MouseEvent) => {
      if (parts.some((part) => part.current?.contains(event.target as Node))) return;
      close();
    };
    document.addEventListener('mousedown', onPress);
    return () => document.removeEventListener('mousedown', onPress);
    // The refs are stable; only opening and the close action matter.
  }, [open, close]);
}
