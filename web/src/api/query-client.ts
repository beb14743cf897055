import { QueryClient } from "@tanstack/react-query";
import { isClientErrorAnswer } from "./client/error";

/** How long a read counts as fresh unless its own policy says otherwise. */
export const DEFAULT_STALE_TIME_MS = 15_000;

/**
 * Reads are retried once after a failure, except when the service refused the request (4xx): asking again
 * would only repeat the refusal, and for a 401 it would run a second refresh and a second expiry event.
 */
export function retryReadOnce(failureCount: number, error: unknown): boolean {
  return failureCount < 1 && !isClientErrorAnswer(error);
}

/** The shared server-state cache with the client's defaults. */
export function createQueryClient(): QueryClient {
  return new QueryClient({
    defaultOptions: {
      queries: {
        retry: retryReadOnce,
        staleTime: DEFAULT_STALE_TIME_MS,
        refetchOnWindowFocus: false,
      },
      mutations: { retry: false },
    },
  });
}
