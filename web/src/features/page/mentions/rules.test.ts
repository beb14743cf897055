import { describe, expect, it } from "vitest";
import type { WorkspaceMember } from "../outside";
import { mentionCandidates } from "../editor/mention";
import { insertMention, mentionAtCaret, mentionSegments } from "./rules";

const ID = "0b6f8a52-3c1d-4e2f-9a7b-1c2d3e4f5a6b";

describe("mention segments", () => {
  it.each([
    { name: "plain text only", text: "sem menções", segments: [{ kind: "text", text: "sem menções" }] },
    {
      name: "a token between texts",
      text: `oi @[Maria Silva](${ID}), tudo?`,
      segments: [
        { kind: "text", text: "oi " },
        { kind: "mention", userId: ID, displayName: "Maria Silva", token: `@[Maria Silva](${ID})` },
        { kind: "text", text: ", tudo?" },
      ],
    },
    {
      name: "a name of blanks reads Pessoa",
      text: `@[  ](${ID})`,
      segments: [{ kind: "mention", userId: ID, displayName: "Pessoa", token: `@[  ](${ID})` }],
    },
    { name: "a broken token stays text", text: "@[Ana](não-é-id)", segments: [{ kind: "text", text: "@[Ana](não-é-id)" }] },
  ])("$name", ({ text, segments }) => {
    expect(mentionSegments(text)).toEqual(segments);
  });
});

describe("the mention being typed", () => {
  it.each([
    { name: "at the start", text: "@ma", caret: 3, found: { start: 0, query: "ma" } },
    { name: "after a blank", text: "oi @ma", caret: 6, found: { start: 3, query: "ma" } },
    { name: "a bare at sign", text: "oi @", caret: 4, found: { start: 3, query: "" } },
    { name: "right after a letter", text: "ana@ma", caret: 6, found: null },
    { name: "a blank after the query", text: "@ma ", caret: 4, found: null },
    { name: "a bracket in the query", text: "@m[a", caret: 4, found: null },
    { name: "41 characters are too many", text: `@${"a".repeat(41)}`, caret: 42, found: null },
    { name: "40 characters still count", text: `@${"a".repeat(40)}`, caret: 41, found: { start: 0, query: "a".repeat(40) } },
    { name: "only what lies before the caret", text: "@ma depois", caret: 2, found: { start: 0, query: "m" } },
  ])("$name", ({ text, caret, found }) => {
    expect(mentionAtCaret(text, caret)).toEqual(found);
  });
});

describe("inserting a mention", () => {
  const maria = { displayName: "Maria Silva", userId: ID };
  const token = `@[Maria Silva](${ID}) `;

  it.each([
    { name: "replaces the typed mention", text: "oi @ma!", caret: 6, result: `oi ${token}!`, at: 3 + token.length },
    { name: "goes in at the caret without one", text: "oi ", caret: 3, result: `oi ${token}`, at: 3 + token.length },
    { name: "keeps the text after the caret", text: "a b", caret: 1, result: `a${token} b`, at: 1 + token.length },
  ])("$name", ({ text, caret, result, at }) => {
    expect(insertMention(text, caret, maria)).toEqual({ text: result, caret: at });
  });
});

describe("mention candidates", () => {
  const member = (displayName: string, status?: WorkspaceMember["status"]): WorkspaceMember =>
    ({
      userId: displayName,
      displayName,
      role: "editor",
      ...(status === undefined ? {} : { status }),
      createdAt: "",
    }) as WorkspaceMember;
  const people = [
    member("Márcia Alves"),
    member("Mariana", "invited"),
    member("Maria Silva", "active"),
    member("Marcos", "removed"),
    ...Array.from({ length: 6 }, (_, at) => member(`Tomás ${at + 1}`)),
  ];

  it.each([
    { name: "accents dropped on both sides", query: "MÁR", names: ["Márcia Alves", "Maria Silva"] },
    { name: "invited and removed left out", query: "mar", names: ["Márcia Alves", "Maria Silva"] },
    {
      name: "at most six, in list order",
      query: "a",
      names: ["Márcia Alves", "Maria Silva", "Tomás 1", "Tomás 2", "Tomás 3", "Tomás 4"],
    },
    {
      name: "an empty query keeps everyone",
      query: "  ",
      names: ["Márcia Alves", "Maria Silva", "Tomás 1", "Tomás 2", "Tomás 3", "Tomás 4"],
    },
    { name: "nobody", query: "zé", names: [] },
  ])("$name", ({ query, names }) => {
    expect(mentionCandidates(people, query).map((candidate) => candidate.displayName)).toEqual(names);
  });
});
