import type { Bearers } from "./request.js";
import type { WorkspaceStore } from "./store.js";

/** What every route of the workspace service reads. */
export interface Deps {
  readonly store: WorkspaceStore;
  readonly bearers: Bearers;
  /** The service clock, in milliseconds since the epoch. */
  readonly now: () => number;
  /**
   * Writes every change made so far to the service's store and returns once it is on disk; throws a
   * StoreWriteError (the changes undone) when it could not. Answers to requests do it by themselves; what
   * answers outside a request (a socket's acknowledgement) calls it first.
   */
  readonly commit: () => void;
}

export const isoNow = (deps: Deps): string => new Date(deps.now()).toISOString();
