// The "Live" badge's dot. It pulses by switching between two brightnesses once
// a second: a CSS animation redraws the page on every frame, which keeps the web
// view (and, without a GPU, the processor) busy all the time the panel is open.
import { memo, useEffect, useState } from 'react';

const beat = 1000;

export const LiveDot = memo(function LiveDot() {
  const [dim, setDim] = useState(false);
  useEffect(() => {
    if (window.matchMedia?.('(prefers-reduced-motion: reduce)').matches) return;
    const timer = setInterval(() => setDim((current) => !current), beat);
    return () => clearInterval(timer);
  }, []);
  return <span data-testid="seo-live-dot" className={`h-1.5 w-1.5 rounded-full bg-emerald-500 ${dim ? 'opacity-40' : ''}`} />;
});
