import type { Bearers } from "./request.js";
import type { WorkspaceStore } from "./store.js";

/** What every route of the workspace service reads. */
export interface Deps {
  readonly store: WorkspaceStore;
  readonly bearers: Bearers;
  /** The service clock, in milliseconds since the epoch. */
  readonly now: () => number;
}

export const isoNow = (deps: Deps): string => new Date(deps.now()).toISOString();
