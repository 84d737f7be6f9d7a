// Which rows of a long table to draw: those in the scrolled view and a few on
// either side. Mounting hundreds of rows (and laying them out) is what made a
// search keystroke that brings rows back cost several frames; with the window
// a keystroke refills at most a screenful of rows. Spacer heights keep the scroll bar true.
import { useCallback, useEffect, useLayoutEffect, useRef, useState } from 'react';

// Shorter lists are drawn whole: nothing to gain, and every row stays findable.
export const windowFrom = 80;
const overscan = 5;
// Before the first measurement (and where nothing is laid out) this many rows.
const unmeasured = 40;

export interface RowWindow {
  start: number;
  end: number;
  // Heights of the space above and below the drawn rows, in pixels.
  before: number;
  after: number;
  // For the scrolling box around the table and for the table's body: both may
  // be replaced (the table goes while no row matches).
  scrollerRef: (element: HTMLElement | null) => void;
  bodyRef: (element: HTMLElement | null) => void;
}

export function useRowWindow(count: number): RowWindow {
  const [scroller, scrollerRef] = useState<HTMLElement | null>(null);
  const [body, bodyRef] = useState<HTMLElement | null>(null);
  const [range, setRange] = useState({ start: 0, end: unmeasured, rowHeight: 0 });
  const windowed = count > windowFrom;

  // The last measured height, for a moment when no row is drawn to measure.
  const measuredHeight = useRef(0);
  const measure = useCallback(() => {
    if (!scroller || !body) return;
    // Rows are all of one height (one line of title, one of description).
    const rows = body.querySelectorAll<HTMLElement>(':scope > tr[data-row]');
    if (rows.length > 0) {
      const first = rows[0]!.getBoundingClientRect();
      const last = rows[rows.length - 1]!.getBoundingClientRect();
      if (last.bottom > first.top) measuredHeight.current = (last.bottom - first.top) / rows.length;
    }
    const rowHeight = measuredHeight.current;
    if (rowHeight <= 0 || scroller.clientHeight <= 0) return;
    // Where the first row's top edge is, seen from the top of the view (negative once scrolled past).
    const top = body.getBoundingClientRect().top - scroller.getBoundingClientRect().top;
    const start = Math.max(0, Math.floor(-top / rowHeight) - overscan);
    const end = Math.max(start + 1, Math.ceil((scroller.clientHeight - top) / rowHeight) + overscan);
    setRange((current) =>
      current.start === start && current.end === end && current.rowHeight === rowHeight ? current : { start, end, rowHeight },
    );
  }, [scroller, body]);

  // Before paint, where the drawn rows may no longer be those in view: nothing
  // measured yet, a new table, or a list that got shorter than the rows
  // drawn while scrolled down (the box then scrolls up by itself). Otherwise a
  // keystroke that changes the list forces no layout of its own.
  const measuredFor = useRef<HTMLElement | null>(null);
  useLayoutEffect(() => {
    if (!windowed) return;
    if (range.rowHeight > 0 && measuredFor.current === body && (range.start === 0 || range.end <= count)) return;
    measuredFor.current = body;
    measure();
  }, [windowed, count, measure, body, range]);

  useEffect(() => {
    if (!windowed || !scroller) return;
    scroller.addEventListener('scroll', measure, { passive: true });
    const resizes = new ResizeObserver(measure);
    resizes.observe(scroller);
    return () => {
      scroller.removeEventListener('scroll', measure);
      resizes.disconnect();
    };
  }, [windowed, scroller, measure]);

  const drawn = { scrollerRef, bodyRef };
  if (!windowed) return { start: 0, end: count, before: 0, after: 0, ...drawn };
  const start = Math.min(range.start, count);
  const end = Math.min(Math.max(range.end, start), count);
  return { start, end, before: start * range.rowHeight, after: (count - end) * range.rowHeight, ...drawn };
}
