import { useEffect, useRef, type RefObject } from 'react';

// Closes a menu on a mouse press outside it and its button.
export function useDismiss(open: boolean, close: () => void, ...parts: Array<RefObject<HTMLElement | null>>): void {
  const inside = useRef(parts);
  inside.current = parts;
  useEffect(() => {
    if (!open) return;
    const onPress = (event: MouseEvent) => {
      if (inside.current.some((part) => part.current?.contains(event.target as Node))) return;
      close();
    };
    document.addEventListener('mousedown', onPress);
    return () => document.removeEventListener('mousedown', onPress);
  }, [open, close]);
}
