import { describe, expect, it } from "vitest";
import { removeUserDrafts } from "./local-drafts";
import { draftOwnerPart } from "./local-store";

/** Browser storage as the page has it, in memory. */
function memoryStorage(entries: readonly string[]): Storage {
  const items = new Map(entries.map((key) => [key, "{}"]));
  return {
    get length() {
      return items.size;
    },
    key: (index) => [...items.keys()][index] ?? null,
    getItem: (key) => items.get(key) ?? null,
    setItem: (key, value) => void items.set(key, value),
    removeItem: (key) => void items.delete(key),
    clear: () => items.clear(),
  };
}

const keys = (store: Storage) => Array.from({ length: store.length }, (_, at) => store.key(at));

describe("local drafts at sign-out", () => {
  it.each([
    ["0b7c3f52-4a1e-4d6b-9f3a-2c5e8d1a7b40", "0b7c3f52-4a1e-4d6b-9f3a-2c5e8d1a7b40"],
    ["  ana@kelbor.test  ", "ana@kelbor.test"],
    ["auth0|ana souza/ç", "auth0_ana_souza__"],
    ["ana:doc-1", "ana_doc-1"],
    ["   ", "anon"],
    ["x".repeat(130), "x".repeat(120)],
  ])("the user's part of a key for %j is %j", (subject, part) => {
    expect(draftOwnerPart(subject)).toBe(part);
  });

  it("removes the user's page and board drafts, and only theirs, with every sticky note's", () => {
    const store = memoryStorage([
      "vindra:poc:page:ana:doc-1",
      "vindra:poc:page:ana:doc-1:dirty",
      "vindra:poc:page:ana:doc-2:backup",
      "vindra:poc:board:ana:ws-1:doc-3:g2",
      "vindra:poc:page:anabel:doc-1",
      "vindra:poc:board:bruno:ws-1:doc-3:g2",
      "vindra:poc:page:doc-9",
      "vindra:collab:page:ws-1:doc-1:0:ana",
      "vindra:desktop:sticky:doc-4",
      "vindra-theme",
    ]);
    removeUserDrafts(" ana ", store);
    expect(keys(store)).toEqual([
      "vindra:poc:page:anabel:doc-1",
      "vindra:poc:board:bruno:ws-1:doc-3:g2",
      "vindra:poc:page:doc-9",
      "vindra:collab:page:ws-1:doc-1:0:ana",
      "vindra-theme",
    ]);
  });

  it("ends quietly when storage refuses", () => {
    const store = memoryStorage(["vindra:poc:page:ana:doc-1"]);
    store.removeItem = () => {
      throw new DOMException("denied", "SecurityError");
    };
    expect(() => removeUserDrafts("ana", store)).not.toThrow();
  });
});
