import { isApiRequestError } from "../../api/client/error";

/* Why a workspace could not be opened, in the order the checks run. */

export type UnavailableKind = "offline" | "session" | "not-found" | "no-access" | "transient";

export function unavailableKind(error: unknown): UnavailableKind {
  if (!isApiRequestError(error)) return "transient";
  if (error.code === "NETWORK" || error.status === 0) return "offline";
  if (error.code === "UNAUTHENTICATED" || error.status === 401) return "session";
  if (error.status === 404 || error.code === "NOT_FOUND") return "not-found";
  if (error.status === 403 || error.code === "FORBIDDEN") return "no-access";
  return "transient";
}

/** Not-found and no-access first look at the workspace list: a workspace no longer listed sends the user home. */
export const checksWorkspaceList = (kind: UnavailableKind) => kind === "not-found" || kind === "no-access";
