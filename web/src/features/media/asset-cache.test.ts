import { describe, expect, it, vi } from "vitest";
import { createAssetCache, type AssetCachePieces } from "./asset-cache";

const WS = "7b1d2c3e-4f50-4a6b-8c7d-9e0f1a2b3c4d";
const ASSET = "0a1b2c3d-0000-4000-8000-000000000001";
const UUID = /^[0-9a-f-]{36}$/;

interface Call {
  url: string;
  authorization: string | undefined;
}

/** A service that answers each request with the next status of the list (200 when they run out). */
function harness(statuses: number[] = [], options: { refreshed?: boolean; hold?: boolean } = {}) {
  const calls: Call[] = [];
  const revoked: string[] = [];
  let created = 0;
  const release: (() => void)[] = [];
  const pieces: AssetCachePieces = {
    fetch: async (url, init) => {
      calls.push({ url, authorization: (init.headers as Record<string, string>).authorization });
      if (options.hold) {
        await new Promise<void>((resolve, reject) => {
          release.push(resolve);
          if (init.signal?.aborted) reject(new DOMException("aborted", "AbortError"));
          init.signal?.addEventListener("abort", () => reject(new DOMException("aborted", "AbortError")));
        });
      }
      return new Response("img", { status: statuses.shift() ?? 200 });
    },
    headers: async () => ({ authorization: "Bearer old" }),
    refresh: async () => (options.refreshed === false ? null : { authorization: "Bearer new" }),
    url: (workspaceId, assetId, variant) => {
      if (!UUID.test(assetId)) throw new Error("not an id");
      return `/workspaces/${workspaceId}/assets/${assetId}/${variant === "thumbnail" ? "thumbnail" : "content"}`;
    },
    createObjectUrl: () => `blob:${(created += 1)}`,
    revokeObjectUrl: (url) => revoked.push(url),
    readDataUrl: async () => "data:image/png;base64,aW1n",
  };
  return { cache: createAssetCache(pieces), calls, revoked, release };
}

describe("the asset loader", () => {
  it("fetches an asset and variant once and hands out one object URL for it", async () => {
    const { cache, calls } = harness();
    const urls = await Promise.all([
      cache.loadObjectUrl(WS, ASSET),
      cache.loadObjectUrl(WS, ASSET),
      cache.loadObjectUrl(WS, ASSET, "thumbnail"),
    ]);
    expect(urls).toEqual(["blob:1", "blob:1", "blob:2"]);
    expect(calls.map((call) => call.url)).toEqual([
      `/workspaces/${WS}/assets/${ASSET}/content`,
      `/workspaces/${WS}/assets/${ASSET}/thumbnail`,
    ]);
  });

  it("refreshes the headers once on a 401; a second 401 is a failure", async () => {
    const once = harness([401]);
    expect(await once.cache.loadObjectUrl(WS, ASSET)).toBe("blob:1");
    expect(once.calls.map((call) => call.authorization)).toEqual(["Bearer old", "Bearer new"]);
    const twice = harness([401, 401]);
    await expect(twice.cache.loadObjectUrl(WS, ASSET)).rejects.toThrow("Não foi possível carregar a imagem.");
    expect(twice.calls).toHaveLength(2);
    const lost = harness([401], { refreshed: false });
    await expect(lost.cache.loadObjectUrl(WS, ASSET)).rejects.toThrow("Não foi possível carregar a imagem.");
    expect(lost.calls).toHaveLength(1);
  });

  it("says a 404 asset is gone and tries again on the next request", async () => {
    const { cache, calls } = harness([404]);
    await expect(cache.loadObjectUrl(WS, ASSET)).rejects.toThrow("Esta imagem não está mais disponível.");
    expect(await cache.loadObjectUrl(WS, ASSET)).toBe("blob:1");
    expect(calls).toHaveLength(2);
  });

  it("never puts an id that is no UUID into a request", async () => {
    const { cache, calls } = harness();
    await expect(cache.loadObjectUrl(WS, "../../members")).rejects.toThrow("Não foi possível carregar a imagem.");
    expect(calls).toEqual([]);
  });

  it("clearing aborts loads in flight, which fail as cancelled, and revokes the object URLs", async () => {
    const { cache, revoked, release } = harness([], { hold: true });
    const first = cache.loadObjectUrl(WS, ASSET, "thumbnail");
    await vi.waitFor(() => expect(release).toHaveLength(1));
    release.shift()?.();
    expect(await first).toBe("blob:1");
    const pending = cache.loadObjectUrl(WS, ASSET);
    cache.clear();
    await expect(pending).rejects.toThrow("Carregamento da imagem cancelado.");
    expect(revoked).toEqual(["blob:1"]);
  });

  it("reads the full image as a data URL", async () => {
    const { cache } = harness();
    expect(await cache.loadDataUrl(WS, ASSET)).toBe("data:image/png;base64,aW1n");
  });
});
