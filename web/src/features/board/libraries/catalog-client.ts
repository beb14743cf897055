import { parseLibraryCatalog, type LibraryCatalog, type LibraryCatalogEntry } from "@vindra/board/libraries";
import { readStoredCatalog, writeStoredCatalog, type StoredCatalog } from "./storage";

/*
 * The catalogue of published libraries: read from memory for a minute, from this browser's copy for fifteen, else
 * from its address (revalidated with the copy's ETag); on any failure the copy is used, marked stale.
 */

export type BoardCatalogErrorCode = "BOARD_LIBRARY_NOT_FOUND" | "BOARD_LIBRARY_INVALID";

export class BoardCatalogClientError extends Error {
  override readonly name = "BoardCatalogClientError";
  constructor(
    message: string,
    readonly code: BoardCatalogErrorCode,
  ) {
    super(message);
  }
}

export interface BoardCatalogResult {
  /** Entries with their manifest and preview addresses resolved against the catalogue's. */
  entries: LibraryCatalogEntry[];
  stale: boolean;
}

const MEMORY_MS = 60_000;
const STORED_MS = 15 * 60_000;
export const CATALOG_MAX_BYTES = 1_048_576;

const SUBJECT = "O catálogo de bibliotecas";
const unavailable = () => new BoardCatalogClientError(`${SUBJECT} está indisponível no momento.`, "BOARD_LIBRARY_NOT_FOUND");
const invalid = (predicate: string) => new BoardCatalogClientError(`${SUBJECT} ${predicate}`, "BOARD_LIBRARY_INVALID");

export interface CatalogClientOptions {
  /** The catalogue's absolute address. */
  url: string;
  fetch?: typeof fetch;
  storage?: Storage | null;
  now?: () => number;
}

function resolved(index: LibraryCatalog, base: string): LibraryCatalogEntry[] {
  return index.entries.map((entry) => ({
    ...entry,
    manifestUrl: new URL(entry.manifestUrl, base).href,
    ...(entry.previewUrl ? { previewUrl: new URL(entry.previewUrl, base).href } : {}),
  }));
}

const isAbort = (error: unknown) => error instanceof DOMException && error.name === "AbortError";

/** The body as text, given up as soon as it passes the cap (declared or read). */
async function readBody(response: Response): Promise<string> {
  const declared = Number(response.headers.get("content-length"));
  if (Number.isFinite(declared) && declared > CATALOG_MAX_BYTES) throw invalid("excede 1 MiB.");
  const reader = response.body?.getReader();
  if (!reader) return "";
  const chunks: Uint8Array[] = [];
  let size = 0;
  for (;;) {
    const { done, value } = await reader.read();
    if (done) break;
    size += value.length;
    if (size > CATALOG_MAX_BYTES) {
      await reader.cancel();
      throw invalid("excede 1 MiB.");
    }
    chunks.push(value);
  }
  const bytes = new Uint8Array(size);
  let offset = 0;
  for (const chunk of chunks) {
    bytes.set(chunk, offset);
    offset += chunk.length;
  }
  return new TextDecoder().decode(bytes);
}

function parsedIndex(text: string): LibraryCatalog {
  let value: unknown;
  try {
    value = JSON.parse(text);
  } catch {
    throw invalid("não contém JSON válido.");
  }
  try {
    return parseLibraryCatalog(value);
  } catch (error) {
    const message = error instanceof Error && error.message ? error.message : `${SUBJECT} é inválido.`;
    throw new BoardCatalogClientError(message, "BOARD_LIBRARY_INVALID");
  }
}

export interface CatalogClient {
  load(signal?: AbortSignal): Promise<BoardCatalogResult>;
}

export function createCatalogClient(options: CatalogClientOptions): CatalogClient {
  const { url } = options;
  const fetcher = options.fetch ?? ((input, init) => fetch(input, init));
  const now = options.now ?? Date.now;
  let memory: { at: number; index: LibraryCatalog } | null = null;
  const answer = (index: LibraryCatalog, stale = false): BoardCatalogResult => ({ entries: resolved(index, url), stale });

  async function fetchIndex(stored: StoredCatalog | null, signal?: AbortSignal): Promise<LibraryCatalog> {
    const headers: Record<string, string> = { accept: "application/json" };
    if (stored?.etag) headers["if-none-match"] = stored.etag;
    let response: Response;
    try {
      response = await fetcher(url, { credentials: "omit", cache: "no-cache", headers, ...(signal ? { signal } : {}) });
    } catch (error) {
      if (isAbort(error)) throw error;
      throw unavailable();
    }
    if (response.status === 304 && stored) {
      writeStoredCatalog({ ...stored, fetchedAt: now() }, options.storage);
      return stored.index;
    }
    if (response.status >= 300 && response.status < 400) throw invalid("tentou redirecionar para outro endereço.");
    if (!response.ok) throw unavailable();
    const index = parsedIndex(await readBody(response));
    writeStoredCatalog(
      { url, fetchedAt: now(), etag: response.headers.get("etag") ?? stored?.etag ?? null, index },
      options.storage,
    );
    return index;
  }

  return {
    async load(signal) {
      if (memory && now() - memory.at < MEMORY_MS) return answer(memory.index);
      const stored = readStoredCatalog(options.storage);
      const copy = stored?.url === url ? stored : null;
      if (copy && now() - copy.fetchedAt < STORED_MS) {
        memory = { at: now(), index: copy.index };
        return answer(copy.index);
      }
      try {
        const index = await fetchIndex(copy, signal);
        memory = { at: now(), index };
        return answer(index);
      } catch (error) {
        if (isAbort(error) || !copy) throw error;
        return answer(copy.index, true);
      }
    },
  };
}
