// Median and 95th percentile over all keys of all series, and each series'
// median to show the spread.
export interface Summary {
  median: number;
  p95: number;
  seriesMedians: string;
}

export function quantile(values: readonly number[], q: number): number {
  const sorted = [...values].sort((left, right) => left - right);
  return sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))]!;
}

export function summarise(series: readonly number[][]): Summary {
  const all = series.flat();
  return {
    median: quantile(all, 0.5),
    p95: quantile(all, 0.95),
    seriesMedians: series.map((values) => quantile(values, 0.5).toFixed(1)).join(' '),
  };
}
