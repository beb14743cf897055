import { describe, expect, it } from "vitest";
import { displayedSaveState, isEmptySeed, savingModeSettled, switchDecision } from "./rules";

const room = {
  enabled: false,
  status: "syncing",
  seeded: false,
  documentReady: false,
  seedAllowed: false,
  unsaved: false,
  seedConflict: false,
} as const;
const withClient = { ...room, enabled: true };

describe("switching to the shared document", () => {
  it.each([
    ["no room", { ...room, enabled: false }, true, false, "wait"],
    ["revoked", { ...withClient, status: "revoked" }, true, false, "wait"],
    ["seeded, ready, untouched", { ...withClient, seeded: true, documentReady: true }, true, false, "switch"],
    ["seeded, ready, edited here", { ...withClient, seeded: true, documentReady: true }, true, true, "stay-local"],
    ["seeded, not ready yet", { ...withClient, seeded: true }, true, false, "wait"],
    ["unseeded, may seed, content ready", { ...withClient, seedAllowed: true }, true, true, "switch"],
    ["unseeded, may seed, content loading", { ...withClient, seedAllowed: true }, false, false, "wait"],
    ["unseeded, someone else seeds", withClient, true, false, "wait"],
  ] as const)("%s: %s", (_name, state, contentReady, edited, expected) => {
    expect(switchDecision(state, contentReady, edited)).toBe(expected);
  });

  it.each([
    ["waits for someone else's seed", { ...withClient, authPending: false }, false, true],
    ["waits for this tab's seed, the page read", { ...withClient, authPending: false, seedAllowed: true }, false, false],
    ["waits for this tab's seed, the page unread", { ...withClient, authPending: false, seedAllowed: true }, true, true],
    ["is seeded, the page unread", { ...withClient, authPending: false, seeded: true }, true, false],
  ] as const)("the saving mode settles when the room %s: %s", (_name, state, readFailed, expected) => {
    expect(savingModeSettled(state, false, readFailed)).toBe(expected);
  });

  it.each([
    [false, { status: "error", unsaved: false, seedConflict: false }, "saving"],
    [true, { status: "saved", unsaved: false, seedConflict: true }, "error"],
    [true, { status: "saved", unsaved: true, seedConflict: false }, "saving"],
    [true, { status: "saved", unsaved: false, seedConflict: false }, "saved"],
    [true, { status: "offline", unsaved: true, seedConflict: false }, "offline"],
    [true, { status: "revoked", unsaved: false, seedConflict: false }, "error"],
    [true, { status: "connecting", unsaved: false, seedConflict: false }, "saving"],
  ] as const)("collaborative %s with %o shows %s", (collaborative, state, expected) => {
    expect(displayedSaveState(collaborative, "saving", state)).toBe(expected);
  });

  it.each([
    [null, true],
    [{ html: "<p></p><p><br></p>" }, true],
    [{ html: "<p>a</p>" }, false],
    [{ html: "<p>a</p>", json: { type: "doc", content: [{ type: "paragraph" }] } }, true],
    [{ html: "", json: { type: "doc" } }, true],
    [{ html: "", json: { type: "doc", content: [{ type: "paragraph", content: [{ type: "text", text: "a" }] }] } }, false],
  ])("seed %j is empty: %s", (content, empty) => {
    expect(isEmptySeed(content)).toBe(empty);
  });
});
