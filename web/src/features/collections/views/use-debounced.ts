import { useCallback, useEffect, useState } from "react";

/**
 * The value once it has stayed the same for the delay, and a way to settle it at once (a cleared search is
 * applied without waiting).
 */
export function useDebounced<T>(value: T, delayMs: number): [settled: T, settleNow: (now: T) => void] {
  const [settled, setSettled] = useState(value);
  useEffect(() => {
    const timer = setTimeout(() => setSettled(value), delayMs);
    return () => clearTimeout(timer);
  }, [value, delayMs]);
  const settleNow = useCallback((now: T) => setSettled(now), []);
  return [settled, settleNow];
}
