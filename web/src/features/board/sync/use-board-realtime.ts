import type { BoardRealtime, BoardRealtimeOptions } from "./types";

/** The board's side of its collaboration channel: outgoing operations, incoming ones, snapshots and presence. */
export function useBoardRealtime(options: BoardRealtimeOptions): BoardRealtime {
  return {
    enabled: options.enabled ?? true,
    authPending: false,
    provider: null,
    status: "idle",
    error: null,
    synced: false,
    pending: 0,
    presence: [],
    sendTransaction: () => undefined,
    onCursorMove: () => undefined,
    onSelectionChange: () => undefined,
    maybeSnapshot: () => undefined,
    waitForIdle: () => Promise.resolve(),
  };
}
