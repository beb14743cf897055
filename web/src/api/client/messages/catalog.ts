import type { ApiErrorCode } from "@vindra/contract";

/** One sentence per error code of the service, and one for a request that got no answer. */
export type ApiErrorCatalog = Readonly<Record<ApiErrorCode | "NETWORK", string>>;
