import type { IncomingMessage, OutgoingHttpHeaders, ServerResponse } from "node:http";
import type { ApiErrorCode } from "./workspace/contract.js";

/** The error codes of the service's envelope are the contract's. */
export type { ApiErrorCode };

/** A failure a handler throws; the server answers it as the JSON error envelope. */
export class HttpError extends Error {
  constructor(
    readonly status: number,
    readonly code: ApiErrorCode,
    message: string,
    readonly details: unknown = null,
    readonly headers: OutgoingHttpHeaders = {},
  ) {
    super(message);
    this.name = "HttpError";
  }
}

export function sendBody(
  res: ServerResponse,
  status: number,
  contentType: string,
  body: string,
  headers: OutgoingHttpHeaders = {},
): void {
  res.writeHead(status, {
    ...headers,
    "content-type": contentType,
    "content-length": Buffer.byteLength(body),
  });
  res.end(body);
}

export function sendJson(res: ServerResponse, status: number, value: unknown, headers: OutgoingHttpHeaders = {}): void {
  sendBody(res, status, "application/json; charset=utf-8", JSON.stringify(value), headers);
}

export function sendText(res: ServerResponse, status: number, text: string, headers: OutgoingHttpHeaders = {}): void {
  sendBody(res, status, "text/plain; charset=utf-8", text, headers);
}

// Pages of the sign-in flow load nothing from elsewhere and may not be framed.
const PAGE_HEADERS: OutgoingHttpHeaders = {
  "cache-control": "no-store",
  "content-security-policy": "default-src 'none'; style-src 'unsafe-inline'; img-src data:; frame-ancestors 'none'",
};

export function sendHtml(res: ServerResponse, status: number, html: string): void {
  sendBody(res, status, "text/html; charset=utf-8", html, PAGE_HEADERS);
}

export function sendEnvelope(
  res: ServerResponse,
  requestId: string,
  status: number,
  code: ApiErrorCode,
  message: string,
  details: unknown = null,
  headers: OutgoingHttpHeaders = {},
): void {
  sendJson(res, status, { error: { code, message, requestId, details } }, headers);
}

export function redirect(res: ServerResponse, location: string): void {
  res.writeHead(302, { location, "cache-control": "no-store", "content-length": 0 });
  res.end();
}

/** Reads the whole request body, refusing bodies larger than `limit` bytes. */
export async function readBody(req: IncomingMessage, limit: number): Promise<Buffer> {
  const chunks: Buffer[] = [];
  let size = 0;
  for await (const chunk of req) {
    const buffer = Buffer.isBuffer(chunk) ? chunk : Buffer.from(String(chunk));
    size += buffer.length;
    if (size > limit) {
      throw new HttpError(413, "PAYLOAD_TOO_LARGE", "O corpo da requisição é grande demais.");
    }
    chunks.push(buffer);
  }
  return Buffer.concat(chunks);
}

/** The media type of a request without its parameters, in lower case. */
export function mediaType(req: IncomingMessage): string {
  return (req.headers["content-type"] ?? "").split(";")[0]?.trim().toLowerCase() ?? "";
}

export function escapeHtml(text: string): string {
  return text
    .replaceAll("&", "&amp;")
    .replaceAll("<", "&lt;")
    .replaceAll(">", "&gt;")
    .replaceAll('"', "&quot;")
    .replaceAll("'", "&#39;");
}
