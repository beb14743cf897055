import { getAuthHeaders, refreshAuthHeaders, type AuthHeaders } from "./auth-headers";
import { apiBaseUrl } from "./config";
import { fileNameFromContentDisposition } from "./content-disposition";
import { errorFromAnswer, networkError } from "./envelope";

/** Raised on the window when a request is still refused after one refresh of the session. */
export const SESSION_EXPIRED_EVENT = "vindra:session-expired";

export interface RequestOptions {
  method?: "GET" | "POST" | "PUT" | "PATCH" | "DELETE";
  /** Any JSON value; absent means no body. */
  body?: unknown;
  headers?: Readonly<Record<string, string>>;
  signal?: AbortSignal;
}

export interface DownloadedFile {
  blob: Blob;
  fileName: string | null;
}

/*
 * A request made while the document is being left (the flush of what was typed, on reload or close) would be
 * cancelled with the document; sent as keep-alive it reaches the service. Browsers keep at most 64 KiB of such
 * bodies in flight, so a larger body goes as usual.
 */
const KEEPALIVE_BODY_LIMIT = 60 * 1024;
let leaving = false;
if (typeof window !== "undefined") {
  window.addEventListener("beforeunload", () => (leaving = true), { capture: true });
  window.addEventListener("pagehide", () => (leaving = true), { capture: true });
  window.addEventListener("pageshow", () => (leaving = false), { capture: true });
}

function keepsAlive(body: string | undefined): boolean {
  return leaving && (body === undefined || new Blob([body]).size <= KEEPALIVE_BODY_LIMIT);
}

function isAbort(error: unknown, signal: AbortSignal | undefined): boolean {
  return signal?.aborted === true || (error instanceof DOMException && error.name === "AbortError");
}

async function send(path: string, options: RequestOptions, auth: AuthHeaders): Promise<Response> {
  const hasBody = options.body !== undefined;
  const headers: Record<string, string> = {
    ...(hasBody ? { "Content-Type": "application/json" } : {}),
    ...auth,
    ...options.headers,
  };
  const body = hasBody ? JSON.stringify(options.body) : undefined;
  try {
    return await fetch(`${apiBaseUrl}${path}`, {
      method: options.method ?? "GET",
      headers,
      ...(body === undefined ? {} : { body }),
      ...(keepsAlive(body) ? { keepalive: true } : {}),
      ...(options.signal === undefined ? {} : { signal: options.signal }),
      cache: "no-store",
      credentials: "omit",
    });
  } catch (error) {
    if (isAbort(error, options.signal)) throw error;
    throw networkError();
  }
}

async function bodyText(response: Response, signal: AbortSignal | undefined): Promise<string> {
  try {
    return await response.text();
  } catch (error) {
    // The answer broke off: the caller's abort stays an abort, anything else is no answer at all.
    if (isAbort(error, signal)) throw error;
    throw networkError();
  }
}

async function failure(response: Response, signal: AbortSignal | undefined): Promise<never> {
  let body = "";
  try {
    body = await response.text();
  } catch (error) {
    if (isAbort(error, signal)) throw error;
  }
  throw errorFromAnswer(response.status, body, response.headers.get("x-request-id"));
}

/** Sends with the current headers; on a 401 refreshes once and sends once more. */
async function sendAuthenticated(path: string, options: RequestOptions): Promise<{ response: Response; sessionLost: boolean }> {
  const first = await send(path, options, await getAuthHeaders());
  if (first.status !== 401) return { response: first, sessionLost: false };
  const fresh = await refreshAuthHeaders();
  if (fresh === null) return { response: first, sessionLost: true };
  // The first answer's body is left unread; only the retry's answer matters now.
  void first.body?.cancel().catch(() => undefined);
  const second = await send(path, options, fresh);
  return { response: second, sessionLost: second.status === 401 };
}

function raiseSessionExpired(): void {
  if (typeof window !== "undefined") window.dispatchEvent(new Event(SESSION_EXPIRED_EVENT));
}

/** 204 and an empty body are "nothing"; any other body must be JSON, else the parser's error stands. */
async function readJson<T>(response: Response, signal: AbortSignal | undefined): Promise<T> {
  if (response.status === 204) return undefined as T;
  const text = await bodyText(response, signal);
  return (text.trim() === "" ? undefined : JSON.parse(text)) as T;
}

/** The authenticated JSON request of the workspace service. */
export async function apiRequest<T = unknown>(path: string, options: RequestOptions = {}): Promise<T> {
  const { response, sessionLost } = await sendAuthenticated(path, options);
  if (sessionLost) raiseSessionExpired();
  if (!response.ok) return failure(response, options.signal);
  return readJson<T>(response, options.signal);
}

/** A request of the public resources: no credentials, no refresh. */
export async function publicApiRequest<T = unknown>(path: string, options: RequestOptions = {}): Promise<T> {
  const response = await send(path, options, {});
  if (!response.ok) return failure(response, options.signal);
  return readJson<T>(response, options.signal);
}

/** An authenticated request whose answer is a file; a lost session only rejects, the caller decides. */
export async function apiDownload(path: string, options: RequestOptions = {}): Promise<DownloadedFile> {
  const { response } = await sendAuthenticated(path, options);
  if (!response.ok) return failure(response, options.signal);
  let blob: Blob;
  try {
    blob = await response.blob();
  } catch (error) {
    if (isAbort(error, options.signal)) throw error;
    throw networkError();
  }
  return { blob, fileName: fileNameFromContentDisposition(response.headers.get("content-disposition")) };
}
