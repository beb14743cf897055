import { useCallback, useEffect, useRef, useState } from "react";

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

const SEARCH_DELAY_MS = 250;

/**
 * A records search box's state: what is typed, the search applied once typing pauses, the box (focused again
 * from the summary line), the clearing, applied at once, and what the search field takes of it.
 */
export function useRecordSearch() {
  const [typed, setTyped] = useState("");
  const box = useRef<HTMLInputElement>(null);
  const [applied, applyNow] = useDebounced(typed.trim(), SEARCH_DELAY_MS);
  const clear = useCallback(() => {
    setTyped("");
    applyNow("");
  }, [applyNow]);
  return { typed, box, applied, clear, field: { inputRef: box, value: typed, onChange: setTyped } };
}
