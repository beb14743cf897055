import { createNoteElement, defaultElementStyle } from "@vindra/board";
import { describe, expect, it } from "vitest";
import { paintOnSelection } from "./style-painter";

describe("style painter", () => {
  const source = createNoteElement();
  const other = createNoteElement();
  const locked = { ...createNoteElement(), locked: true };
  const elements = [source, other, locked];
  const painter = { sourceId: source.id, style: defaultElementStyle({ fill: "#ff0000" }) };

  it.each([
    ["an empty selection ends it", [], false, { end: true, targets: [] }],
    ["a read-only board ends it", [other.id], true, { end: true, targets: [] }],
    ["the source again keeps it armed", [source.id], false, { end: false, targets: [] }],
    ["a locked element keeps it armed", [locked.id], false, { end: false, targets: [] }],
    ["another element receives the style", [source.id, other.id, locked.id], false, { end: true, targets: [other.id] }],
  ])("%s", (_name, selection, readOnly, expected) => {
    expect(paintOnSelection(painter, selection, elements, readOnly)).toEqual(expected);
  });
});
