import { describe, expect, it } from "vitest";
import { ApiRequestError } from "../../api/client/error";
import { pickWorkspace, purgePageDrafts } from "./memory";
import { unavailableKind } from "./unavailable";

/** A storage of the browser's shape over a map. */
function memoryStorage(keys: readonly string[]): Storage {
  const map = new Map(keys.map((key) => [key, "x"]));
  return {
    get length() {
      return map.size;
    },
    key: (index: number) => [...map.keys()][index] ?? null,
    getItem: (key: string) => map.get(key) ?? null,
    setItem: (key: string, value: string) => void map.set(key, value),
    removeItem: (key: string) => void map.delete(key),
    clear: () => map.clear(),
  };
}

const keysOf = (store: Storage) => Array.from({ length: store.length }, (_, at) => store.key(at));

describe("page draft purge", () => {
  it("removes each id's drafts and companions, and keys naming the id as a segment, nothing else", () => {
    const store = memoryStorage([
      "vindra:poc:page:d1",
      "vindra:poc:page:d1:dirty",
      "vindra:poc:page:d1:revision",
      "vindra:poc:page:d1:backup",
      "vindra:poc:page:user-9:d1",
      "vindra:poc:page:user-9:d1:dirty",
      "vindra:poc:page:user-9:d10",
      "vindra:poc:page:d2",
      "vindra:last-doc:w1",
      "other:d1",
    ]);
    purgePageDrafts(["d1"], store);
    expect(keysOf(store)).toEqual(["vindra:poc:page:user-9:d10", "vindra:poc:page:d2", "vindra:last-doc:w1", "other:d1"]);
  });

  it("ends silently when storage refuses", () => {
    const store = memoryStorage(["vindra:poc:page:d1"]);
    store.removeItem = () => {
      throw new Error("denied");
    };
    expect(() => purgePageDrafts(["d1"], store)).not.toThrow();
  });
});

describe("workspace memory and unavailable kinds", () => {
  it.each([
    { stored: "b", want: "b" },
    { stored: "gone", want: "a" },
    { stored: null, want: "a" },
  ])("stored $stored picks $want", ({ stored, want }) => {
    expect(pickWorkspace([{ id: "a" }, { id: "b" }], stored)?.id).toBe(want);
    expect(pickWorkspace([], stored)).toBeNull();
  });

  const api = (status: number, code: string) => new ApiRequestError({ status, code, message: "" });
  it.each([
    { error: api(0, "NETWORK"), want: "offline" },
    { error: api(401, "UNAUTHENTICATED"), want: "session" },
    // The order of the checks decides a status and a code that disagree.
    { error: api(404, "FORBIDDEN"), want: "not-found" },
    { error: api(403, "NOT_FOUND"), want: "not-found" },
    { error: api(403, "FORBIDDEN"), want: "no-access" },
    { error: api(500, "INTERNAL"), want: "transient" },
    { error: new Error("boom"), want: "transient" },
  ])("$error.status $error.code is $want", ({ error, want }) => {
    expect(unavailableKind(error)).toBe(want);
  });
});
