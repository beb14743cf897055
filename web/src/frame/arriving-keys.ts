/*
 * The key presses this page has been handed since it loaded, one per press as the program counts them. The
 * program hands a page its keys one at a time, each once the one before has been dealt with, so a request it
 * sends (save, then go) can overtake keys a person pressed before it; it says how many keys it had handed
 * over, and the page waits for those before it saves.
 */

/** How long a page waits for keys that never come (one the page did not hear): then it saves what it has. */
export const KEYS_PATIENCE_MS = 1_000;

let arrived = 0;
const waiting = new Set<{ keys: number; release: () => void }>();

/** Counts the key presses reaching `target` from now on; called once, as the page starts. */
export function countArrivingKeys(target: Window): void {
  target.addEventListener(
    "keydown",
    () => {
      arrived += 1;
      const due = [...waiting].filter((waiter) => waiter.keys <= arrived);
      if (due.length === 0) return;
      // Released once the key has done its work (typed its character, run the page's handlers), which happens
      // after this listener within the same key. A message, not a timer: a hidden page's timers are slowed.
      const after = new MessageChannel();
      after.port1.onmessage = () => {
        after.port1.close();
        for (const waiter of due) waiter.release();
      };
      after.port2.postMessage(null);
    },
    { capture: true },
  );
}

/** Resolves once `keys` presses have reached the page and done their work, or after KEYS_PATIENCE_MS. */
export function keysArrived(keys: number): Promise<void> {
  if (arrived >= keys) return Promise.resolve();
  return new Promise((resolve) => {
    const waiter = {
      keys,
      release: () => {
        clearTimeout(patience);
        waiting.delete(waiter);
        resolve();
      },
    };
    const patience = setTimeout(waiter.release, KEYS_PATIENCE_MS);
    waiting.add(waiter);
  });
}
