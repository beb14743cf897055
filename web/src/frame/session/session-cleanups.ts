/**
 * How a session ended: the user signed out, or the service refused the session (a request still answered
 * 401 after one refresh) and the page stays loaded on the login page.
 */
export type SessionEnd = "sign-out" | "expiry";

export type SessionCleanup = (end: SessionEnd) => void;

const cleanups = new Set<SessionCleanup>();

/**
 * Modules that hold something of the signed-in user for the life of the page (realtime rooms, authenticated
 * image loads) register here; the session runs every cleanup when the session ends, each told how. The
 * returned function takes the cleanup out again.
 */
export function registerSessionCleanup(cleanup: SessionCleanup): () => void {
  cleanups.add(cleanup);
  return () => {
    cleanups.delete(cleanup);
  };
}

/** Runs every registered cleanup; one that fails does not keep the others from running. */
export function runSessionCleanups(end: SessionEnd): void {
  for (const cleanup of [...cleanups]) {
    try {
      cleanup(end);
    } catch (error) {
      console.error(error);
    }
  }
}
