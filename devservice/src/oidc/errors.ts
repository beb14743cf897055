import type { OutgoingHttpHeaders, ServerResponse } from "node:http";
import { sendJson } from "../http.js";

/** Answers of the token and user-information endpoints are never cached. */
export const NO_STORE: OutgoingHttpHeaders = { "cache-control": "no-store", pragma: "no-cache" };

/** An OAuth error answer: {"error", "error_description"}; descriptions stay in printable ASCII. */
export function sendOAuthError(
  res: ServerResponse,
  status: number,
  error: string,
  description: string | null,
  headers: OutgoingHttpHeaders = {},
): void {
  const body: Record<string, string> = { error };
  if (description !== null) body.error_description = description;
  sendJson(res, status, body, { ...NO_STORE, ...headers });
}
