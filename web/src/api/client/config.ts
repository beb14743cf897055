/// <reference types="vite/client" />

const DEVELOPMENT_API_BASE_URL = "http://127.0.0.1:5000/api";

/** Drops trailing slashes so that paths beginning with "/" can be appended. */
export function normalizeBaseUrl(value: string): string {
  return value.replace(/\/+$/, "");
}

/** The workspace service base, fixed when the client is built. */
export const apiBaseUrl: string = normalizeBaseUrl(
  (import.meta.env?.VITE_VINDRA_API_BASE_URL as string | undefined) || DEVELOPMENT_API_BASE_URL,
);

const DEVELOPMENT_PUBLIC_WEB_ORIGIN = "http://127.0.0.1:5000";

/**
 * The web address of the workspace client that links given to other people point at. The desktop program's
 * own origin is a custom scheme nobody else can open, so copied links never use the window's origin.
 */
export const publicWebOrigin: string = normalizeBaseUrl(
  (import.meta.env?.VITE_VINDRA_PUBLIC_WEB_ORIGIN as string | undefined) || DEVELOPMENT_PUBLIC_WEB_ORIGIN,
);
