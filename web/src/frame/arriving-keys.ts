/*
 * The key releases this page has been handed since it loaded, counted as the program counts them. The program
 * hands a page its key events one at a time, each once the one before has been dealt with, so a request it
 * sends (save, then go) can overtake keys a person pressed before it; it says how many releases it had handed
 * over, and the page waits for those before it saves. A key's release comes after what the key typed, which
 * may reach the page after its press.
 */

/**
 * How long a page waits for keys that never come (one the page did not hear): then it saves what it has. A busy
 * machine hands keys over late, so most of the quit's three seconds, leaving one for the save itself.
 */
export const KEYS_PATIENCE_MS = 2_000;

let arrived = 0;
const waiting = new Set<{ keys: number; release: () => void }>();

/** Counts the key releases reaching `target` from now on; called once, as the page starts. */
export function countArrivingKeys(target: Window): void {
  target.addEventListener(
    "keyup",
    () => {
      arrived += 1;
      const due = [...waiting].filter((waiter) => waiter.keys <= arrived);
      if (due.length === 0) return;
      // Released once the page's own handlers of this release have run, after this listener. A message, not a
      // timer: a hidden page's timers are slowed.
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

/** Resolves once `keys` releases have reached the page and been handled, or after KEYS_PATIENCE_MS. */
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
