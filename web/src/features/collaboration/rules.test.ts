import { describe, expect, it } from "vitest";
import { acceptedOwnerUrl, collaborationAddress } from "./address";
import { readServerFrame } from "./outside";
import { initials, participantsFrom, presenceColour, presenceSummary, distinctParticipants } from "./presence";
import { reconnectDelay } from "./timing";

describe("reconnecting", () => {
  it("waits 1.6 s, doubling to 25.6 s, then stays there", () => {
    expect([1, 2, 3, 4, 5, 6, 7, 50].map(reconnectDelay)).toEqual([1_600, 3_200, 6_400, 12_800, 25_600, 25_600, 25_600, 25_600]);
  });
});

describe("presence", () => {
  it.each([
    ["", "#6d4aff"],
    ["a", "#dc2626"],
    ["0b7c3f52-4a1e-4d6b-9f3a-2c5e8d1a7b40", "#059669"],
    ["5e2a9c14-8b3d-4f70-a6e1-93d4b7c2f815", "#c026d3"],
    ["ação", "#d97706"],
  ])("the colour of %j is %s", (userId, colour) => {
    expect(presenceColour(userId)).toBe(colour);
  });

  it("leaves out this client and this user's other tabs, and takes colours only as #rrggbb", () => {
    const states = new Map<number, unknown>([
      [1, { user: { id: "me", name: "Eu", color: "#111111" } }],
      [2, { user: { id: "me", name: "Eu", color: "#111111" } }],
      [3, { user: { id: "ana", name: " Ana ", color: "red;background:url(x)" } }],
      [4, { user: { id: "bo", name: 7, color: "#0F8B8D" } }],
      [5, { cursor: null }],
    ]);
    expect(participantsFrom(states, 1, "me")).toEqual([
      { clientId: 3, userId: "ana", name: "Ana", color: "#6d4aff" },
      { clientId: 4, userId: "bo", name: "Pessoa", color: "#0F8B8D" },
    ]);
  });

  it.each([
    [[], null],
    [["Ana"], ["{{value1}} pessoas neste documento: você e {{value2}}", { value1: 2, value2: "Ana" }]],
    [
      ["Ana", "Ana", "Bo", "Cris"],
      ["{{value1}} pessoas neste documento: você, {{value2}} e {{value3}}", { value1: 4, value2: "Ana, Bo", value3: "Cris" }],
    ],
  ])("the summary for %j", (names, expected) => {
    const others = distinctParticipants(names.map((name, at) => ({ clientId: at, userId: name, name, color: "#6d4aff" })));
    const summary = presenceSummary(others, (list) => list.join(", "));
    expect(summary === null ? null : [summary.text, summary.params]).toEqual(expected);
  });

  it.each([
    ["Ana Souza", "AS"],
    ["oliver", "OL"],
    ["Lucía de la Fernández", "LF"],
    ["  ", "?"],
    ["42 Ana", "AN"],
    ["ímã", "ÍM"],
  ])("the initials of %j are %s", (name, expected) => {
    expect(initials(name, "pt-BR")).toBe(expected);
  });
});

describe("addresses", () => {
  it.each([
    ["http://127.0.0.1:5000/api", "vindra://localhost", "ws://127.0.0.1:5000/collaboration"],
    ["https://api.vindra.test/v1?x=1#y", "vindra://localhost", "wss://api.vindra.test/collaboration"],
    ["/api", "https://app.vindra.test", "wss://app.vindra.test/collaboration"],
  ])("the socket for %s from %s is %s", (base, origin, expected) => {
    expect(collaborationAddress(base, origin)).toBe(expected);
  });

  it.each([
    ["wss://api.vindra.test/collaboration", "https://api.vindra.test/api", "wss://api.vindra.test/collaboration"],
    ["wss://api.vindra.test:8443/collaboration", "https://api.vindra.test/api", "wss://api.vindra.test:8443/collaboration"],
    ["ws://api.vindra.test/collaboration", "https://api.vindra.test/api", null],
    ["wss://evil.test/collaboration", "https://api.vindra.test/api", null],
    ["wss://api.vindra.test/other", "https://api.vindra.test/api", null],
    ["ws://127.0.0.1:5001/collaboration", "http://127.0.0.1:5000/api", "ws://127.0.0.1:5001/collaboration"],
    ["not a url", "https://api.vindra.test/api", null],
  ])("an owner address %s for the API %s is followed as %s", (candidate, base, expected) => {
    expect(acceptedOwnerUrl(candidate, base, "vindra://localhost")).toBe(expected);
  });
});

describe("frames", () => {
  it("reads known frames, ignores others and calls broken known ones malformed", () => {
    expect(readServerFrame('{"type":"pong"}')).toEqual({ kind: "frame", frame: { type: "pong" } });
    expect(readServerFrame("not json")).toEqual({ kind: "ignored" });
    expect(readServerFrame('{"type":"board:later"}')).toEqual({ kind: "ignored" });
    expect(readServerFrame(new ArrayBuffer(2))).toEqual({ kind: "ignored" });
    expect(readServerFrame('{"type":"page:update","update":"%%%"}')).toEqual({ kind: "malformed", type: "page:update" });
  });
});
