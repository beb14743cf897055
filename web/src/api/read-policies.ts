import { isApiRequestError } from "./client/error";
import { retryReadOnce } from "./query-client";

/** Cache options of one read beyond the shared defaults; periodic refetches pause while the page is hidden. */
export interface ReadPolicy {
  readonly staleTime?: number;
  readonly gcTime?: number;
  readonly refetchInterval?: number;
  readonly refetchIntervalInBackground?: false;
  readonly refetchOnWindowFocus?: boolean | "always";
  readonly refetchOnMount?: boolean | "always";
  readonly refetchOnReconnect?: boolean;
  readonly retry?: boolean | number | ((failureCount: number, error: unknown) => boolean);
}

const SECOND = 1000;

/** Events are retried twice, never once the service says their history expired. */
function retryCollectionEvents(failureCount: number, error: unknown): boolean {
  if (isApiRequestError(error) && error.code === "COLLECTION_EVENTS_EXPIRED") return false;
  return failureCount < 2 && !(isApiRequestError(error) && error.status >= 400 && error.status < 500);
}

export const readPolicies = {
  default: {},
  documentBacklinks: { staleTime: 15 * SECOND },
  documentInvites: { staleTime: 0 },
  documentPublication: { staleTime: 0 },
  notifications: { staleTime: 30 * SECOND, refetchInterval: 60 * SECOND, refetchIntervalInBackground: false },
  checkpointContent: { staleTime: Number.POSITIVE_INFINITY },
  search: { staleTime: 10 * SECOND },
  collectionDetail: { staleTime: 10 * SECOND },
  collectionPicker: { staleTime: 30 * SECOND },
  recordsList: { staleTime: 5 * SECOND },
  collectionRecord: { staleTime: 5 * SECOND },
  collectionRecordBody: { staleTime: 5 * SECOND },
  collectionIncoming: { staleTime: 10 * SECOND },
  collectionViewPages: { staleTime: 10 * SECOND },
  relationTargets: { staleTime: 10 * SECOND },
  collectionEvents: {
    staleTime: 0,
    gcTime: 60 * SECOND,
    refetchInterval: 8 * SECOND,
    refetchIntervalInBackground: false,
    refetchOnWindowFocus: true,
    refetchOnReconnect: true,
    retry: retryCollectionEvents,
  },
  collectionPresence: {
    staleTime: 10 * SECOND,
    refetchInterval: 20 * SECOND,
    refetchIntervalInBackground: false,
    refetchOnWindowFocus: true,
    retry: retryReadOnce,
  },
  boardLibrary: { staleTime: 60 * SECOND },
  boardCatalog: { staleTime: 15 * 60 * SECOND, retry: retryReadOnce },
  publicDocument: { staleTime: 15 * SECOND, retry: false },
  publicContent: { staleTime: 15 * SECOND },
  mcpConnections: { refetchOnMount: "always", refetchOnWindowFocus: "always" },
  mcpProposals: { refetchOnMount: "always", refetchInterval: 15 * SECOND, refetchIntervalInBackground: false },
} as const satisfies Record<string, ReadPolicy>;
