import type { ReactNode } from 'react';
import { bandColours, scoreBand } from './scorePresentation';

interface ScoreDonutProps {
  score: number;
  radius: 38 | 42;
  size: number;
  track?: string;
  transition: string;
  children?: ReactNode;
}

// A ring in a 100 × 100 box whose arc starts at the top and runs clockwise.
export function ScoreDonut({ score, radius, size, track = '#f1f3f9', transition, children }: ScoreDonutProps) {
  const circumference = 2 * Math.PI * radius;
  const offset = circumference - (score / 100) * circumference;
  return (
    <div className="relative shrink-0" style={{ width: size, height: size }}>
      <svg viewBox="0 0 100 100" className="h-full w-full -rotate-90">
        <circle cx="50" cy="50" r={radius} fill="none" stroke={track} strokeWidth="8" />
        <circle
          cx="50"
          cy="50"
          r={radius}
          fill="none"
          stroke={bandColours[scoreBand(score)].stroke}
          strokeWidth="8"
          strokeLinecap="round"
          strokeDasharray={circumference}
          strokeDashoffset={offset}
          style={{ transition }}
        />
      </svg>
      <div className="absolute inset-0 flex flex-col items-center justify-center">{children}</div>
    </div>
  );
}
