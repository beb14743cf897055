import { describe, expect, it, vi } from "vitest";
import { createSourceCatalogStore } from "./source-store";

function deferred<T>() {
  let resolve!: (value: T) => void;
  let reject!: (error: unknown) => void;
  const promise = new Promise<T>((res, rej) => {
    resolve = res;
    reject = rej;
  });
  return { promise, resolve, reject };
}

describe("source-text catalog store", () => {
  it("shares one pending load per language and tells every subscriber when it arrives", async () => {
    const pending = deferred<Record<string, string>>();
    const loader = vi.fn(() => pending.promise);
    const store = createSourceCatalogStore({ en: loader });
    const listener = vi.fn();
    store.subscribe(listener);

    const first = store.load("en");
    const second = store.load("en");
    expect(second).toBe(first);
    expect(loader).toHaveBeenCalledTimes(1);
    expect(store.get("en")).toBeUndefined();

    pending.resolve({ Copiado: "Copied" });
    await first;
    expect(store.get("en")).toEqual({ Copiado: "Copied" });
    expect(store.version()).toBe(1);
    expect(listener).toHaveBeenCalledTimes(1);

    await store.load("en");
    expect(loader).toHaveBeenCalledTimes(1);
  });

  it("forgets a failed load so that a later request tries again", async () => {
    const loader = vi
      .fn<() => Promise<Record<string, string>>>()
      .mockRejectedValueOnce(new Error("offline"))
      .mockResolvedValueOnce({ Copiado: "Copiado" });
    const store = createSourceCatalogStore({ es: loader });

    await expect(store.load("es")).rejects.toThrow("offline");
    expect(store.version()).toBe(0);
    await store.load("es");
    expect(loader).toHaveBeenCalledTimes(2);
    expect(store.get("es")).toEqual({ Copiado: "Copiado" });
  });

  it("has nothing to load for pt-BR", async () => {
    const store = createSourceCatalogStore({});
    await expect(store.load("pt-BR")).resolves.toBeUndefined();
    expect(store.get("pt-BR")).toBeUndefined();
  });

  it("stops telling a listener that unsubscribed", async () => {
    const store = createSourceCatalogStore({ en: async () => ({}) });
    const listener = vi.fn();
    store.subscribe(listener)();
    await store.load("en");
    expect(listener).not.toHaveBeenCalled();
  });
});
