import { MediaError } from "./errors";

/*
 * The window's cache of asset images. Showing an asset needs the bearer token, so images are fetched here
 * and handed to the page as object URLs: one fetch per asset and variant, shared by every image that shows
 * it, until the cache is cleared as a whole.
 */

export type AssetVariant = "full" | "thumbnail";

export const ASSET_LOAD_TIMEOUT_MS = 15_000;

const GONE = "Esta imagem não está mais disponível.";
const FAILED = "Não foi possível carregar a imagem.";
const CANCELLED = "Carregamento da imagem cancelado.";
const NOT_READ = "Falha ao ler a imagem.";

export interface AssetCachePieces {
  fetch: (url: string, init: RequestInit) => Promise<Response>;
  headers: () => Promise<Readonly<Record<string, string>>>;
  /** Fresh headers after a refused token; null when none could be had. */
  refresh: () => Promise<Readonly<Record<string, string>> | null>;
  /** The address of the variant; throws for an id that may not enter a request path. */
  url: (workspaceId: string, assetId: string, variant: AssetVariant) => string;
  createObjectUrl: (blob: Blob) => string;
  revokeObjectUrl: (url: string) => void;
  readDataUrl: (blob: Blob) => Promise<string>;
  timeoutMs?: number;
}

interface Entry {
  controller: AbortController;
  data: Promise<Blob>;
  objectUrl: string | null;
}

export interface AssetCache {
  loadObjectUrl(workspaceId: string, assetId: string, variant?: AssetVariant): Promise<string>;
  loadDataUrl(workspaceId: string, assetId: string): Promise<string>;
  /** Aborts every load, revokes every object URL and forgets everything. */
  clear(): void;
}

export function createAssetCache(pieces: AssetCachePieces): AssetCache {
  const entries = new Map<string, Entry>();

  async function fetchImage(url: string, signal: AbortSignal): Promise<Blob> {
    const send = (headers: Readonly<Record<string, string>>) =>
      pieces.fetch(url, { headers, signal, credentials: "omit", cache: "default" });
    let response = await send(await pieces.headers());
    if (response.status === 401) {
      const fresh = await pieces.refresh();
      if (fresh !== null) {
        void response.body?.cancel().catch(() => undefined);
        response = await send(fresh);
      }
    }
    if (!response.ok) throw new MediaError(response.status === 404 ? GONE : FAILED);
    return response.blob();
  }

  function entryFor(workspaceId: string, assetId: string, variant: AssetVariant): Entry {
    const key = [workspaceId, assetId, variant].join(":");
    const existing = entries.get(key);
    if (existing) return existing;
    const controller = new AbortController();
    const entry: Entry = { controller, data: Promise.resolve(new Blob()), objectUrl: null };
    // In the cache before the load starts, so a load that fails at once removes its own entry.
    entries.set(key, entry);
    entry.data = (async () => {
      const timer = setTimeout(() => controller.abort(), pieces.timeoutMs ?? ASSET_LOAD_TIMEOUT_MS);
      try {
        let url: string;
        try {
          url = pieces.url(workspaceId, assetId, variant);
        } catch {
          throw new MediaError(FAILED);
        }
        const blob = await fetchImage(url, controller.signal);
        if (entries.get(key) !== entry) throw new MediaError(CANCELLED);
        return blob;
      } catch (error) {
        const cleared = entries.get(key) !== entry;
        if (!cleared) entries.delete(key);
        if (cleared) throw new MediaError(CANCELLED);
        throw error instanceof MediaError ? error : new MediaError(FAILED);
      } finally {
        clearTimeout(timer);
      }
    })();
    return entry;
  }

  return {
    async loadObjectUrl(workspaceId, assetId, variant = "full") {
      const entry = entryFor(workspaceId, assetId, variant);
      const blob = await entry.data;
      if (entries.get([workspaceId, assetId, variant].join(":")) !== entry) throw new MediaError(CANCELLED);
      entry.objectUrl ??= pieces.createObjectUrl(blob);
      return entry.objectUrl;
    },
    async loadDataUrl(workspaceId, assetId) {
      const blob = await entryFor(workspaceId, assetId, "full").data;
      try {
        return await pieces.readDataUrl(blob);
      } catch {
        throw new MediaError(NOT_READ);
      }
    },
    clear() {
      for (const entry of entries.values()) {
        entry.controller.abort();
        if (entry.objectUrl !== null) pieces.revokeObjectUrl(entry.objectUrl);
      }
      entries.clear();
    },
  };
}
