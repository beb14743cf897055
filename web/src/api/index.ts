export { ApiRequestError, isApiRequestError } from "./client/error";
export { createQueryClient, DEFAULT_STALE_TIME_MS } from "./query-client";
