import { isApiRequestError } from "./error";

/** The header that lets the service recognise a repeated write; no id, no header. */
export function idempotencyHeaders(mutationId: string | null | undefined): Record<string, string> {
  return mutationId ? { "idempotency-key": mutationId } : {};
}

/**
 * Runs a write and, when it got no answer at all, runs it exactly once more. The request function is called
 * again as it is, so the same idempotency key goes with the second attempt.
 */
export async function withNetworkRetry<T>(request: () => Promise<T>): Promise<T> {
  try {
    return await request();
  } catch (error) {
    if (!isApiRequestError(error) || error.code !== "NETWORK") throw error;
    return request();
  }
}
