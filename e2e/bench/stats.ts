// Summary figures of a benchmark's samples: the nearest-rank median and 95th percentile, and the worst.
export interface SampleStats {
  median: number;
  p95: number;
  max: number;
  n: number;
}

export function sampleStats(samples: readonly number[]): SampleStats {
  const sorted = [...samples].sort((a, b) => a - b);
  const at = (q: number) => sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))] ?? 0;
  return { median: at(0.5), p95: at(0.95), max: sorted.at(-1) ?? 0, n: sorted.length };
}
