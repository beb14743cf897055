import { translate, type CollaborationStatus, type Emitter, type ErrorEvent, type StatusEvent } from "./outside";
import { IDLE_POLL_MS } from "./timing";

const IDLE_FAILED = "Não foi possível confirmar o salvamento.";
const IDLE_TIMEOUT = "O salvamento ainda não foi confirmado. Tente novamente.";

interface Watched {
  readonly pendingCount: number;
  readonly status: CollaborationStatus;
  readonly lastError: string | null;
  readonly destroyed: boolean;
  readonly events: Emitter<{ status: StatusEvent; error: ErrorEvent }>;
}

/**
 * Resolves once nothing is pending and the room says saved; rejects with the room's last error when it stops
 * (disposed, in error or revoked), or after the timeout. Checked on every status change and every 80 ms.
 */
export function untilIdle(room: Watched, timeoutMs: number): Promise<void> {
  const idle = () => room.pendingCount === 0 && room.status === "saved";
  if (idle()) return Promise.resolve();
  return new Promise((resolve, reject) => {
    const finish = (error: Error | null) => {
      clearInterval(poll);
      clearTimeout(timeout);
      off();
      if (error === null) resolve();
      else reject(error);
    };
    const check = () => {
      if (idle()) finish(null);
      else if (room.destroyed || room.status === "error" || room.status === "revoked") {
        finish(new Error(room.lastError ?? translate(IDLE_FAILED)));
      }
    };
    const poll = setInterval(check, IDLE_POLL_MS);
    const timeout = setTimeout(() => finish(new Error(translate(IDLE_TIMEOUT))), timeoutMs);
    const off = room.events.on("status", check);
  });
}
