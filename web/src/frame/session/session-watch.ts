import type { SessionStatus } from "./session-status";

/**
 * The session status as the router sees it, outside React: the gate route waits here for the session to be
 * known before any signed-in screen is loaded, so a signed-out start fetches none of their code.
 */
export interface SessionWatch {
  /** Resolves with the first status that is no longer loading. */
  settled(): Promise<SessionStatus>;
  update(status: SessionStatus): void;
}

export function createSessionWatch(): SessionWatch {
  let known: SessionStatus | null = null;
  let waiters: ((status: SessionStatus) => void)[] = [];
  return {
    settled: () => (known ? Promise.resolve(known) : new Promise((resolve) => waiters.push(resolve))),
    update(status) {
      known = status.isLoading ? null : status;
      if (!known) return;
      const waiting = waiters;
      waiters = [];
      for (const resolve of waiting) resolve(status);
    },
  };
}
