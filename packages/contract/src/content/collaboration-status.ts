/** What a room tells its watchers about its connection and its unconfirmed changes. */
export type CollaborationStatus = "idle" | "connecting" | "syncing" | "saving" | "saved" | "offline" | "error" | "revoked";

export interface StatusEvent {
  status: CollaborationStatus;
  pending: number;
  error: string | null;
}

export interface ErrorEvent {
  code: string;
  message: string;
  fatal: boolean;
}
