import type { IncomingMessage } from "node:http";

/** Pair names whose values are credentials: the log keeps that they were sent, never what. */
const SECRET_PAIRS = new Set(["code", "code_verifier", "access_token", "refresh_token", "id_token", "client_secret"]);
export const REDACTED = "[redacted]";

export type LoggedPairs = Record<string, string | string[]>;

export interface LogEntry {
  at: string;
  requestId: string;
  method: string;
  path: string;
  query: LoggedPairs;
  form: LoggedPairs | null;
  headers: { accept: string | null; contentType: string | null; authorization: string | null; idempotencyKey: string | null };
  status: number | null;
}

// Enough history for any test run, bounded for a service left running for days.
const MAX_ENTRIES = 2000;

export function redactPairs(pairs: URLSearchParams): LoggedPairs {
  const out: LoggedPairs = {};
  for (const [name, raw] of pairs) {
    const value = SECRET_PAIRS.has(name) ? REDACTED : raw;
    const previous = out[name];
    if (previous === undefined) out[name] = value;
    else out[name] = Array.isArray(previous) ? [...previous, value] : [previous, value];
  }
  return out;
}

function redactAuthorization(header: string | undefined): string | null {
  if (header === undefined) return null;
  const scheme = header.trim().split(/\s+/)[0] ?? "";
  return `${scheme} ${REDACTED}`;
}

const headerText = (value: string | string[] | undefined): string | null =>
  value === undefined ? null : Array.isArray(value) ? value.join(", ") : value;

export function logEntry(req: IncomingMessage, url: URL, requestId: string, at: Date): LogEntry {
  return {
    at: at.toISOString(),
    requestId,
    method: req.method ?? "GET",
    path: url.pathname,
    query: redactPairs(url.searchParams),
    form: null,
    headers: {
      accept: req.headers.accept ?? null,
      contentType: req.headers["content-type"] ?? null,
      authorization: redactAuthorization(req.headers.authorization),
      idempotencyKey: headerText(req.headers["idempotency-key"]),
    },
    status: null,
  };
}

export class RequestLog {
  private entries: LogEntry[] = [];

  add(entry: LogEntry): void {
    this.entries.push(entry);
    if (this.entries.length > MAX_ENTRIES) this.entries.splice(0, this.entries.length - MAX_ENTRIES);
  }

  list(): readonly LogEntry[] {
    return this.entries;
  }

  clear(): void {
    this.entries = [];
  }
}
