import { describe, expect, it } from "vitest";
import { randomUuid, sha256Hex } from "./secure-random";

const UUID_V4 = /^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/;

describe("ids and digests outside a secure context", () => {
  it("builds a version-4 UUID from getRandomValues when randomUUID is missing", () => {
    const filled = {
      getRandomValues: <T extends ArrayBufferView | null>(array: T) => (new Uint8Array(array!.buffer).fill(0xff), array),
    };
    expect(randomUuid(filled)).toBe("ffffffff-ffff-4fff-bfff-ffffffffffff");
    const ids = new Set(
      Array.from({ length: 50 }, () => randomUuid({ getRandomValues: (array) => globalThis.crypto.getRandomValues(array) })),
    );
    expect(ids.size).toBe(50);
    for (const id of ids) expect(id).toMatch(UUID_V4);
  });

  it.each([
    ["", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"],
    ["abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"],
  ])("hashes %j alike with and without the platform's digest", async (text, digest) => {
    const bytes = new TextEncoder().encode(text);
    expect(await sha256Hex(bytes)).toBe(digest);
    expect(await sha256Hex(bytes, undefined)).toBe(digest);
  });
});
