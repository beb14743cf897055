import { describe, expect, it } from "vitest";
import { alignIds, noteLinesOf, type NoteLine } from "./note-blocks";

const lines = (...entries: [string, string | null][]): NoteLine[] => entries.map(([text, id]) => ({ text, id }));

describe("block ids the note's lines keep", () => {
  let count = 0;
  const fresh = () => `novo${(count += 1)}`;
  const before = lines(["título", "b1"], ["", "b2"], ["corpo", "b3"], ["fim", "b4"]);

  it.each([
    ["nothing changed", ["título", "", "corpo", "fim"], ["b1", "b2", "b3", "b4"]],
    ["a line typed into", ["título", "", "corpo editado", "fim"], ["b1", "b2", "b3", "b4"]],
    ["a new line between", ["título", "", "corpo", "nova", "fim"], ["b1", "b2", "b3", "novo", "b4"]],
    ["a new first line", ["antes", "título", "", "corpo", "fim"], ["novo", "b1", "b2", "b3", "b4"]],
    ["a line removed", ["título", "corpo", "fim"], ["b1", "b3", "b4"]],
    ["a line split in two", ["título", "", "cor", "po", "fim"], ["b1", "b2", "b3", "novo", "b4"]],
    ["a line copied", ["título", "", "corpo", "corpo", "fim"], ["b1", "b2", "b3", "novo", "b4"]],
    ["everything replaced", ["x", "y"], ["b1", "b2"]],
  ])("%s", (_name, after, expected) => {
    const ids = alignIds(before, after, fresh);
    expect(ids.map((id) => (id?.startsWith("novo") ? "novo" : id))).toEqual(expected);
  });

  it("reads the ids of the page's paragraphs, from the tree or else the HTML", () => {
    const tree = {
      type: "doc",
      content: [
        {
          type: "paragraph",
          attrs: { blockId: "b1" },
          content: [{ type: "text", text: "a" }, { type: "hardBreak" }, { type: "text", text: "b" }],
        },
        { type: "paragraph", attrs: { blockId: "b2" } },
        { type: "paragraph", attrs: { blockId: "b3" } },
        { type: "paragraph", attrs: { blockId: "b4" }, content: [{ type: "text", text: "c" }] },
      ],
    };
    const html =
      '<p data-block-id="b1">a<br>b</p><p data-block-id="b2"></p><p data-block-id="b3"></p><p data-block-id="b4">c</p>';
    // Two empty paragraphs show as one empty line; its id is the first one's.
    const expected = lines(["a", "b1"], ["b", null], ["", "b2"], ["c", "b4"]);
    expect(noteLinesOf({ html, json: tree })).toEqual(expected);
    expect(noteLinesOf({ html, json: null })).toEqual(expected);
  });
});
