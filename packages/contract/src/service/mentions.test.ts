import { describe, expect, it } from "vitest";
import { MENTION_PATTERN, formatMention, parseBodyMentionIds, parseMentionIds } from "./mentions";

const ID = "0b6f8a52-3c1d-4e2f-9a7b-1c2d3e4f5a6b";
const OTHER = "7E0C9D3A-5B2F-4C1E-8D6A-9F0E1D2C3B4A";

describe("formatMention", () => {
  it.each([
    { name: "plain name", input: "Ana Souza", token: `@[Ana Souza](${ID})` },
    { name: "bracket, line break and blank runs", input: " Ana]\n  da \r\nSilva ", token: `@[Ana da Silva](${ID})` },
    { name: "empty name", input: "", token: `@[Pessoa](${ID})` },
    { name: "only brackets and blanks", input: " ] \n ", token: `@[Pessoa](${ID})` },
    { name: "long name keeps 80 characters", input: "a".repeat(100), token: `@[${"a".repeat(80)}](${ID})` },
    { name: "no half surrogate pair at the cut", input: `${"a".repeat(79)}😀b`, token: `@[${"a".repeat(79)}](${ID})` },
  ])("$name", ({ input, token }) => {
    expect(formatMention(input, ID)).toBe(token);
  });
});

describe("MENTION_PATTERN", () => {
  it.each([
    { text: `oi @[Ana](${ID})!`, found: [ID] },
    { text: `@[Bia](${OTHER})`, found: [OTHER] },
    { text: `@[${"a".repeat(81)}](${ID})`, found: [] },
    { text: `@[](${ID})`, found: [] },
    { text: `@[Ana\nSouza](${ID})`, found: [] },
    { text: "@[Ana](0b6f8a52-3c1d-9e2f-9a7b-1c2d3e4f5a6b)", found: [] },
    { text: "@[Ana](0b6f8a52-3c1d-4e2f-7a7b-1c2d3e4f5a6b)", found: [] },
    { text: `${formatMention("x]y", ID)} ${formatMention("z", OTHER)}`, found: [ID, OTHER] },
  ])("finds the ids of $text", ({ text, found }) => {
    expect([...text.matchAll(MENTION_PATTERN)].map((match) => match[2])).toEqual(found);
  });
});

describe("mention ids", () => {
  it("are distinct, lower-cased and in order of first appearance", () => {
    const text = `@[B](${OTHER}) @[A](${ID}) @[B de novo](${OTHER.toLowerCase()})`;
    expect(parseMentionIds(text)).toEqual([OTHER.toLowerCase(), ID]);
  });

  it("of a body come from its text, then from its structured value", () => {
    const tree = { type: "doc", content: [{ type: "text", text: `@[Ana](${ID})` }] };
    expect(parseBodyMentionIds(`@[Bia](${OTHER})`, tree)).toEqual([OTHER.toLowerCase(), ID]);
    const cyclic: Record<string, unknown> = {};
    cyclic.self = cyclic;
    expect(parseBodyMentionIds(`@[Ana](${ID})`, cyclic)).toEqual([ID]);
  });
});
