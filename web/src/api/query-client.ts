import { QueryClient } from "@tanstack/react-query";
import { retryReadOnce } from "./read-retry";

export { retryReadOnce };

/** How long a read counts as fresh unless its own policy says otherwise. */
export const DEFAULT_STALE_TIME_MS = 15_000;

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
