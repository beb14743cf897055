import { Fragment, type Node as PMNode, type Schema } from "@tiptap/pm/model";
import { Step, StepMap, StepResult, type Mappable } from "@tiptap/pm/transform";

export interface AttributeChange {
  /** The position just before the node. */
  pos: number;
  value: unknown;
}

const byPosition = (a: AttributeChange, b: AttributeChange) => a.pos - b.pos;

/**
 * Sets one attribute on many nodes in one step. Nothing moves, so the step maps no position; the document is
 * rebuilt once, along the paths to the changed nodes. One attribute step per node would copy the changed
 * node's parent for each, which on thousands of blocks (a large paste or import given ids) is quadratic.
 */
export class NodeAttributesStep extends Step {
  readonly changes: readonly AttributeChange[];

  constructor(
    readonly attr: string,
    changes: readonly AttributeChange[],
  ) {
    super();
    this.changes = [...changes].sort(byPosition);
  }

  /** The range the changed nodes start in; read where a change is located by its steps. */
  get from(): number {
    return this.changes[0]?.pos ?? 0;
  }

  get to(): number {
    return (this.changes.at(-1)?.pos ?? 0) + 1;
  }

  apply(doc: PMNode): StepResult {
    const result = rebuild(doc, 0, this.attr, this.changes, 0);
    if (result === null || result.used !== this.changes.length) return StepResult.fail("No node at a changed position");
    return StepResult.ok(result.node);
  }

  override getMap(): StepMap {
    return StepMap.empty;
  }

  invert(doc: PMNode): Step {
    return new NodeAttributesStep(
      this.attr,
      this.changes.map(({ pos }) => ({ pos, value: doc.nodeAt(pos)?.attrs[this.attr] ?? null })),
    );
  }

  map(mapping: Mappable): Step | null {
    const changes: AttributeChange[] = [];
    for (const change of this.changes) {
      const mapped = mapping.mapResult(change.pos, 1);
      if (!mapped.deletedAfter) changes.push({ pos: mapped.pos, value: change.value });
    }
    return changes.length === 0 ? null : new NodeAttributesStep(this.attr, changes);
  }

  toJSON(): { stepType: string; attr: string; changes: AttributeChange[] } {
    return { stepType: "nodeAttributes", attr: this.attr, changes: this.changes.map((change) => ({ ...change })) };
  }

  static override fromJSON(_schema: Schema, json: { attr?: unknown; changes?: unknown }): NodeAttributesStep {
    if (typeof json.attr !== "string" || !Array.isArray(json.changes)) {
      throw new RangeError("Invalid input for NodeAttributesStep.fromJSON");
    }
    return new NodeAttributesStep(
      json.attr,
      (json.changes as { pos?: unknown; value?: unknown }[]).map((change) => {
        if (typeof change.pos !== "number") throw new RangeError("Invalid input for NodeAttributesStep.fromJSON");
        return { pos: change.pos, value: change.value };
      }),
    );
  }
}

Step.jsonID("nodeAttributes", NodeAttributesStep);

/**
 * `node` (whose content starts at `contentStart`) with the changes from `next` on that fall inside it applied;
 * `used` is the index after the last change taken. Null when a change falls between node starts.
 */
function rebuild(
  node: PMNode,
  contentStart: number,
  attr: string,
  changes: readonly AttributeChange[],
  next: number,
): { node: PMNode; used: number } | null {
  const contentEnd = contentStart + node.content.size;
  let index = next;
  let children: PMNode[] | null = null;
  let childStart = contentStart;
  for (let at = 0; at < node.childCount && index < changes.length; at += 1) {
    const child = node.child(at);
    const childEnd = childStart + child.nodeSize;
    if (changes[index]!.pos < childStart) return null;
    if (changes[index]!.pos < childEnd) {
      let updated = child;
      if (changes[index]!.pos === childStart) {
        updated = child.type.create({ ...child.attrs, [attr]: changes[index]!.value }, child.content, child.marks);
        index += 1;
      }
      if (index < changes.length && changes[index]!.pos < childEnd) {
        const inner = rebuild(updated, childStart + 1, attr, changes, index);
        if (inner === null) return null;
        updated = inner.node;
        index = inner.used;
      }
      children ??= nodeChildren(node);
      children[at] = updated;
    }
    childStart = childEnd;
  }
  if (index < changes.length && changes[index]!.pos < contentEnd) return null;
  return { node: children === null ? node : node.copy(Fragment.fromArray(children)), used: index };
}

function nodeChildren(node: PMNode): PMNode[] {
  const children: PMNode[] = [];
  node.forEach((child) => children.push(child));
  return children;
}
