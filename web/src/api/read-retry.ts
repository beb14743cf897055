import { isClientErrorAnswer } from "./client/error";

/**
 * Reads are retried once after a failure, except when the service refused the request (4xx): asking again
 * would only repeat the refusal, and for a 401 it would run a second refresh and a second expiry event.
 */
export function retryReadOnce(failureCount: number, error: unknown): boolean {
  return failureCount < 1 && !isClientErrorAnswer(error);
}
