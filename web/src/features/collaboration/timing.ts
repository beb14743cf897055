/* The collaboration client's clocks. */

export const AWARENESS_MS = 50;
export const HEARTBEAT_MS = 25_000;
export const SILENCE_MS = 70_000;
export const IDLE_POLL_MS = 80;
export const POOL_IDLE_MS = 120_000;
export const POOL_SIZE = 4;

/** The wait before reconnect attempt `attempt` (counted from 1): 1.6 s doubling up to 25.6 s. */
export function reconnectDelay(attempt: number): number {
  return Math.min(30_000, 800 * 2 ** Math.min(attempt, 5));
}
