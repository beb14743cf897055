import { describe, expect, it } from "vitest";
import { pageDraftKeys, readDraft, writeDirtyDraft } from "../persistence/drafts";
import { kilobytes, promoteBackup, readBackup } from "./backup";

/** A storage that keeps keys in a map. */
function memoryStore(): Storage {
  const items = new Map<string, string>();
  return {
    get length() {
      return items.size;
    },
    clear: () => items.clear(),
    key: (index: number) => [...items.keys()][index] ?? null,
    getItem: (key: string) => items.get(key) ?? null,
    setItem: (key: string, value: string) => {
      items.set(key, value);
    },
    removeItem: (key: string) => void items.delete(key),
  };
}

const keys = pageDraftKeys("user-1", "doc-1");

describe("promoting the local backup", () => {
  it.each<[string, number | undefined, number | null, number]>([
    ["the service's current revision", 7, 3, 7],
    ["the draft's revision when the list is unknown", undefined, 3, 3],
    ["0 when neither is known", undefined, null, 0],
  ])("bases the draft on %s", (_name, current, draftRevision, base) => {
    const store = memoryStore();
    if (draftRevision !== null) writeDirtyDraft(keys, "<p>old</p>", draftRevision, store);
    store.setItem(keys.backup, "<p>kept</p>");
    expect(promoteBackup(keys, current, store)).toBe(true);
    expect(readDraft(keys, store)).toEqual({ html: "<p>kept</p>", dirty: true, revision: base });
    expect(readBackup(keys, store)).toBeNull();
  });

  it("keeps the backup when storage refuses the draft", () => {
    const items = memoryStore();
    items.setItem(keys.backup, "<p>kept</p>");
    const refusing: Storage = {
      ...items,
      getItem: items.getItem,
      setItem: () => {
        throw new Error("quota");
      },
    };
    expect(promoteBackup(keys, 1, refusing)).toBe(false);
    expect(readBackup(keys, items)).toBe("<p>kept</p>");
  });

  it.each([
    [0, 1],
    [511, 1],
    [1536, 2],
    [10 * 1024, 10],
  ])("%i bytes show as %i KB", (bytes, shown) => {
    expect(kilobytes(bytes)).toBe(shown);
  });
});
