// @vitest-environment happy-dom
import { Node as PMNode } from "@tiptap/pm/model";
import { Step, StepMap, Mapping } from "@tiptap/pm/transform";
import { describe, expect, it } from "vitest";
import { NodeAttributesStep } from "./attributes-step";
import { pageSchema } from "./schema";

const schema = pageSchema();
const paragraph = (text: string) => ({ type: "paragraph", content: [{ type: "text", text }] });
// A list holding a quote, beside two paragraphs: ids to set at three levels.
const doc = PMNode.fromJSON(schema, {
  type: "doc",
  content: [
    paragraph("um"),
    {
      type: "bulletList",
      content: [{ type: "listItem", content: [paragraph("dois"), { type: "blockquote", content: [paragraph("três")] }] }],
    },
    paragraph("quatro"),
  ],
});

/** Every node's position and blockId, in document order. */
function ids(node: PMNode): [number, unknown][] {
  const found: [number, unknown][] = [];
  node.descendants((child, pos) => {
    if ("blockId" in child.attrs) found.push([pos, child.attrs.blockId]);
  });
  return found;
}

describe("setting one attribute on many nodes in one step", () => {
  const positions = ids(doc).map(([pos]) => pos);
  const step = new NodeAttributesStep("blockId", positions.map((pos) => ({ pos, value: `id-${pos}` })).reverse());

  it("sets it at every level, shares untouched nodes, and maps no position", () => {
    const changed = step.apply(doc).doc!;
    expect(ids(changed)).toEqual(positions.map((pos) => [pos, `id-${pos}`]));
    expect(changed.textContent).toBe(doc.textContent);
    expect(step.getMap()).toBe(StepMap.empty);
    const partial = new NodeAttributesStep("blockId", [{ pos: positions[0]!, value: "só" }]).apply(doc).doc!;
    expect(partial.child(1)).toBe(doc.child(1));
    expect(partial.child(2)).toBe(doc.child(2));
  });

  it("is undone by its inverse and survives a trip through JSON", () => {
    const changed = step.apply(doc).doc!;
    expect(step.invert(doc).apply(changed).doc!.eq(doc)).toBe(true);
    const copy = Step.fromJSON(schema, JSON.parse(JSON.stringify(step.toJSON())));
    expect(copy.apply(doc).doc!.eq(changed)).toBe(true);
  });

  it("follows its nodes through a mapping and drops the deleted ones", () => {
    const shifted = step.map(new Mapping([new StepMap([0, 0, 5])]))!;
    expect((shifted as NodeAttributesStep).changes.map((change) => change.pos)).toEqual(positions.map((pos) => pos + 5));
    const first = doc.child(0).nodeSize;
    const dropped = step.map(new Mapping([new StepMap([0, first, 0])])) as NodeAttributesStep;
    expect(dropped.changes.map((change) => change.value)).not.toContain(`id-0`);
    expect(dropped.changes).toHaveLength(positions.length - 1);
  });

  it("fails when a position is not where a node starts", () => {
    for (const pos of [2, doc.content.size + 4]) {
      expect(new NodeAttributesStep("blockId", [{ pos, value: "x" }]).apply(doc).failed).toBeTruthy();
    }
  });
});
