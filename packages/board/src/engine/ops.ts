import { BOARD_SCENE_LIMITS } from "@vindra/contract";
import { BOARD_WIRE_OP_TYPES } from "@vindra/contract/content";
import { applyElementPatch } from "../scene/edit.ts";
import { createId } from "../scene/ids.ts";
import { normalizeGroups } from "../scene/normalize.ts";
import { parseScene } from "../scene/parse.ts";
import type { ElementTypeRegistry } from "../scene/registry.ts";
import { isColourText, parseEdgeStyle, type EdgeStylePatch } from "../scene/style.ts";
import { isIdText, isRecord } from "../scene/values.ts";
import type {
  BoardEdge,
  BoardElement,
  BoardGroup,
  BoardScene,
  EdgeStyle,
  ElementPatch,
  ElementStyle,
  Point,
} from "../scene/types.ts";
import { diffScenes, type ChangeSet, type RecordChange } from "./changes.ts";
import { applyEdgePatch, type EdgePatch } from "./edge-patch.ts";
import { samePoints, sameList } from "./equality.ts";

interface OpBase {
  /** "op_" and a UUID. */
  opId: string;
}

/** The serialisable form of a change, as persistence and real-time collaboration exchange it. */
export type BoardOp =
  | (OpBase & { type: "element.add"; element: BoardElement })
  | (OpBase & { type: "element.replace"; element: BoardElement })
  | (OpBase & { type: "element.remove"; elementId: string })
  | (OpBase & { type: "element.update"; elementId: string; patch: ElementPatch })
  | (OpBase & { type: "edge.add"; edge: BoardEdge })
  | (OpBase & { type: "edge.remove"; edgeId: string })
  | (OpBase & { type: "edge.update"; edgeId: string; patch: EdgePatch })
  | (OpBase & { type: "group.add"; group: BoardGroup })
  | (OpBase & { type: "group.remove"; groupId: string })
  | (OpBase & { type: "group.update"; groupId: string; memberIds: string[] })
  | (OpBase & { type: "scene.background"; background: string })
  | (OpBase & { type: "scene.edgeStyle"; edgeStyle: EdgeStyle | null })
  | (OpBase & { type: "scene.replace"; scene: BoardScene });

export type BoardOpType = BoardOp["type"];

/** The kinds the contract declares: the engine has an operation of each, and none of its own. */
export const BOARD_OP_TYPES: readonly BoardOpType[] = BOARD_WIRE_OP_TYPES;

/**
 * Records by id in their list order, built from the scene's list only once something touches it:
 * the slot of a record is its position, so the result keeps the order without further lookups.
 */
class RecordList<T extends { id: string }> {
  private positions: Map<string, number> | null = null;
  private slots: (T | undefined)[] = [];
  touched = false;

  constructor(private source: readonly T[]) {}

  private index(): Map<string, number> {
    if (this.positions) return this.positions;
    const positions = new Map<string, number>();
    const slots: (T | undefined)[] = [];
    for (const record of this.source) {
      if (positions.has(record.id)) continue; // repeated ids: the first wins, as normalising does
      positions.set(record.id, slots.length);
      slots.push(record);
    }
    this.positions = positions;
    this.slots = slots;
    return positions;
  }

  has(id: string): boolean {
    return this.index().has(id);
  }

  /** Whether a record of this id would be one more than `limit` records. */
  wouldExceed(id: string, limit: number): boolean {
    const positions = this.index();
    return !positions.has(id) && positions.size >= limit;
  }

  get(id: string): T | undefined {
    const at = this.index().get(id);
    return at === undefined ? undefined : this.slots[at];
  }

  /** Replaces the record with the same id in place, else appends it. */
  set(record: T): void {
    const positions = this.index();
    const at = positions.get(record.id);
    this.touched = true;
    if (at !== undefined) {
      this.slots[at] = record;
      return;
    }
    positions.set(record.id, this.slots.length);
    this.slots.push(record);
  }

  delete(id: string): T | undefined {
    const positions = this.index();
    const at = positions.get(id);
    if (at === undefined) return undefined;
    positions.delete(id);
    const record = this.slots[at];
    this.slots[at] = undefined;
    this.touched = true;
    return record;
  }

  reset(source: readonly T[]): void {
    this.source = source;
    this.positions = null;
    this.slots = [];
    this.touched = true;
  }

  result(): T[] {
    if (!this.positions) return this.source as T[];
    return this.slots.filter((record): record is T => record !== undefined);
  }
}

export interface ApplyOpsOptions {
  /** For the scene of "scene.replace"; the built-in types when missing. */
  registry?: ElementTypeRegistry;
}

export interface AppliedOps {
  scene: BoardScene;
  /**
   * A "scene.replace" carried a scene that cannot be read: it was skipped, so the board no longer
   * matches the log and has to be loaded again.
   */
  stale: boolean;
  /** An element or connector was skipped as past the board's limits: the scene shows less than the log holds. */
  beyondLimits: boolean;
}

function isElementRecord(value: unknown): value is BoardElement {
  return isRecord(value) && isIdText(value.id) && typeof value.type === "string";
}

function isEdgeRecord(value: unknown): value is BoardEdge {
  return isRecord(value) && isIdText(value.id) && isIdText(value.source) && isIdText(value.target) && isRecord(value.style);
}

function memberList(value: unknown): string[] | undefined {
  if (!Array.isArray(value)) return undefined;
  return [...new Set(value.filter(isIdText))];
}

/**
 * Applies the operations to a valid scene in order, then normalises it: repeated ids, connectors
 * with a missing end and broken groups disappear. It never throws: malformed operations
 * and patches for ids that are not there are skipped; a "scene.replace" whose scene cannot be read
 * is skipped and reported as `stale`.
 */
export function reduceOps(scene: BoardScene, ops: readonly BoardOp[], options: ApplyOpsOptions = {}): AppliedOps {
  const elements = new RecordList<BoardElement>(scene.elements);
  const edges = new RecordList<BoardEdge>(scene.edges);
  const groups = new RecordList<BoardGroup>(scene.groups ?? []);
  let background = scene.background;
  let edgeStyle = scene.edgeStyle;
  let changed = false;
  let stale = false;
  let beyondLimits = false;
  // Whether connectors and groups may have lost their ends or members since the scene given.
  let unchecked = false;

  for (const op of ops) {
    if (!isRecord(op)) continue;
    switch (op.type) {
      case "element.add":
      case "element.replace":
        // An element beyond the board's limit is skipped by every client alike, as an unreadable one is.
        if (!isElementRecord(op.element)) continue;
        if (elements.wouldExceed(op.element.id, BOARD_SCENE_LIMITS.elements)) {
          beyondLimits = true;
          continue;
        }
        elements.set(op.element);
        break;
      case "element.remove":
        // Its connectors and broken groups go with the normalisation at the end, unless a later
        // operation of the batch reconnects or regroups them (a change set lists element changes
        // before connector and group changes).
        if (!elements.delete(op.elementId)) continue;
        unchecked = true;
        break;
      case "element.update": {
        const element = elements.get(op.elementId);
        if (!element || !isRecord(op.patch)) continue;
        elements.set(applyElementPatch(element, op.patch));
        break;
      }
      case "edge.add":
        if (!isEdgeRecord(op.edge)) continue;
        if (edges.wouldExceed(op.edge.id, BOARD_SCENE_LIMITS.edges)) {
          beyondLimits = true;
          continue;
        }
        edges.set(op.edge);
        break;
      case "edge.remove":
        if (!edges.delete(op.edgeId)) continue;
        break;
      case "edge.update": {
        const edge = edges.get(op.edgeId);
        if (!edge || !isRecord(op.patch)) continue;
        edges.set(applyEdgePatch(edge, op.patch));
        break;
      }
      case "group.add": {
        const group = op.group;
        const memberIds = isRecord(group) && isIdText(group.id) ? memberList(group.memberIds) : undefined;
        if (!memberIds) continue;
        groups.set({ id: group.id, memberIds });
        break;
      }
      case "group.remove":
        if (!groups.delete(op.groupId)) continue;
        break;
      case "group.update": {
        const group = groups.get(op.groupId);
        const memberIds = memberList(op.memberIds);
        if (!group || !memberIds) continue;
        groups.set({ ...group, memberIds });
        break;
      }
      case "scene.background":
        if (!isColourText(op.background) || op.background === background) continue;
        background = op.background;
        break;
      case "scene.edgeStyle":
        if (op.edgeStyle === null) {
          if (edgeStyle === undefined) continue;
          edgeStyle = undefined;
        } else if (isRecord(op.edgeStyle)) {
          edgeStyle = parseEdgeStyle(op.edgeStyle);
        } else {
          continue;
        }
        break;
      case "scene.replace": {
        let next: BoardScene;
        try {
          next = parseScene(op.scene, options.registry ? { registry: options.registry } : {});
        } catch {
          stale = true;
          continue;
        }
        elements.reset(next.elements);
        edges.reset(next.edges);
        groups.reset(next.groups);
        unchecked = true;
        background = next.background;
        edgeStyle = next.edgeStyle;
        break;
      }
      default:
        continue;
    }
    changed = true;
  }
  if (!changed) return { scene, stale, beyondLimits };

  // Normalising: ids are unique by construction; connectors need both ends and groups two members.
  // Only what the operations could have broken is checked.
  const next: BoardScene = {
    version: 1,
    elements: elements.result(),
    edges: edges.result(),
    groups: groups.result(),
    background,
  };
  if (edgeStyle !== undefined) next.edgeStyle = edgeStyle;
  if (unchecked || edges.touched) {
    const kept = next.edges.filter((edge) => elements.has(edge.source) && elements.has(edge.target));
    if (kept.length !== next.edges.length) next.edges = kept;
  }
  if (unchecked || groups.touched) next.groups = normalizeGroups(next.groups, elements);
  return { scene: next, stale, beyondLimits };
}

/** The scene with the operations applied in order and normalised; see `reduceOps`. */
export function applyOps(scene: BoardScene, ops: readonly BoardOp[], options: ApplyOpsOptions = {}): BoardScene {
  return reduceOps(scene, ops, options).scene;
}

const opId = () => createId("op");

function styleDifference<S extends object>(before: S, after: S): Partial<S> | undefined {
  if (before === after) return undefined;
  const patch: Partial<S> = {};
  let any = false;
  for (const key of Object.keys(after) as (keyof S)[]) {
    if (before[key] !== after[key]) {
      patch[key] = after[key];
      any = true;
    }
  }
  return any ? patch : undefined;
}

/** The element patch that turns `before` into `after` (same type); empty when only identity differs. */
export function elementPatchBetween(before: BoardElement, after: BoardElement): ElementPatch {
  const patch: ElementPatch = {};
  for (const key of ["x", "y", "width", "height", "rotation", "zIndex"] as const) {
    if (before[key] !== after[key]) patch[key] = after[key];
  }
  if (before.locked !== after.locked) patch.locked = after.locked;
  const style = styleDifference<ElementStyle>(before.style, after.style);
  if (style) patch.style = style;

  const old = before as unknown as Record<string, unknown>;
  const copy = (key: "text" | "label" | "src" | "alt" | "title" | "body") => {
    const value = (after as unknown as Record<string, unknown>)[key];
    if (old[key] !== value && typeof value === "string") patch[key] = value;
  };
  switch (after.type) {
    case "text":
    case "note":
      copy("text");
      break;
    case "pen":
      if (old.points !== after.points) patch.points = after.points;
      break;
    case "image":
      copy("src");
      copy("alt");
      // A removed caption or asset id travels as the empty text, which every peer reads as none. The asset id
      // is sent even when removed: otherwise the other side would go on loading the old asset.
      if (old.caption !== after.caption) patch.caption = after.caption ?? "";
      if (old.assetId !== after.assetId) patch.assetId = after.assetId ?? "";
      break;
    case "card":
      copy("title");
      copy("body");
      if (old.data !== after.data) patch.data = after.data;
      break;
    case "mindmap":
      if (old.data !== after.data) patch.mindMapData = after.data;
      break;
    case "custom":
      copy("label");
      if (old.data !== after.data) patch.data = after.data;
      break;
    case "frame":
      copy("label");
      if (old.presentationOrder !== after.presentationOrder) patch.presentationOrder = after.presentationOrder ?? null;
      break;
    case "rectangle":
    case "ellipse":
    case "diamond":
      copy("label");
      if (old.shape !== after.shape) patch.shape = after.shape ?? null;
      break;
  }
  return patch;
}

/** The connector patch that turns `before` into `after`. */
export function edgePatchBetween(before: BoardEdge, after: BoardEdge): EdgePatch {
  const patch: EdgePatch = {};
  if (before.source !== after.source) patch.source = after.source;
  if (before.target !== after.target) patch.target = after.target;
  if (before.sourceHandle !== after.sourceHandle) patch.sourceHandle = after.sourceHandle ?? null;
  if (before.targetHandle !== after.targetHandle) patch.targetHandle = after.targetHandle ?? null;
  if (before.label !== after.label) patch.label = after.label;
  if (before.zIndex !== after.zIndex) patch.zIndex = after.zIndex;
  if (!samePoints(before.bendPoints, after.bendPoints)) {
    patch.bendPoints = after.bendPoints ? after.bendPoints.map((p): Point => ({ x: p.x, y: p.y })) : null;
  }
  if (before.style !== after.style) {
    const style: EdgeStylePatch = { ...styleDifference<EdgeStyle>(before.style, after.style) };
    // A marker type the new style lacks travels as null, which removes it on the other side.
    for (const key of ["startMarkerType", "endMarkerType"] as const) {
      if (before.style[key] !== undefined && after.style[key] === undefined) style[key] = null;
    }
    if (Object.keys(style).length > 0) patch.style = style;
  }
  return patch;
}

function elementOp(entry: RecordChange<BoardElement>): BoardOp | undefined {
  const { before, after } = entry;
  if (!after) return before ? { opId: opId(), type: "element.remove", elementId: entry.id } : undefined;
  if (!before) return { opId: opId(), type: "element.add", element: after };
  const replaced =
    before.type !== after.type ||
    (before.type === "custom" &&
      after.type === "custom" &&
      (before.customType !== after.customType || before.schemaVersion !== after.schemaVersion));
  if (replaced) return { opId: opId(), type: "element.replace", element: after };
  const patch = elementPatchBetween(before, after);
  return Object.keys(patch).length > 0 ? { opId: opId(), type: "element.update", elementId: entry.id, patch } : undefined;
}

function edgeOp(entry: RecordChange<BoardEdge>): BoardOp | undefined {
  const { before, after } = entry;
  if (!after) return before ? { opId: opId(), type: "edge.remove", edgeId: entry.id } : undefined;
  if (!before) return { opId: opId(), type: "edge.add", edge: after };
  const patch = edgePatchBetween(before, after);
  return Object.keys(patch).length > 0 ? { opId: opId(), type: "edge.update", edgeId: entry.id, patch } : undefined;
}

function groupOp(entry: RecordChange<BoardGroup>): BoardOp | undefined {
  const { before, after } = entry;
  if (!after) return before ? { opId: opId(), type: "group.remove", groupId: entry.id } : undefined;
  if (!before) return { opId: opId(), type: "group.add", group: { id: after.id, memberIds: [...after.memberIds] } };
  if (sameList(before.memberIds, after.memberIds)) return undefined;
  return { opId: opId(), type: "group.update", groupId: entry.id, memberIds: [...after.memberIds] };
}

/** The operations that turn the change set's before-state into its after-state. */
export function opsFromChanges(changes: ChangeSet): BoardOp[] {
  const ops: BoardOp[] = [];
  const push = (op: BoardOp | undefined) => {
    if (op) ops.push(op);
  };
  changes.elements.forEach((entry) => push(elementOp(entry)));
  changes.edges.forEach((entry) => push(edgeOp(entry)));
  changes.groups.forEach((entry) => push(groupOp(entry)));
  const { background, edgeStyle } = changes;
  if (background && background.before !== background.after) {
    ops.push({ opId: opId(), type: "scene.background", background: background.after });
  }
  if (edgeStyle && edgeStyle.before !== edgeStyle.after) {
    ops.push({ opId: opId(), type: "scene.edgeStyle", edgeStyle: edgeStyle.after ?? null });
  }
  return ops;
}

export function opsBetweenScenes(before: BoardScene, after: BoardScene): BoardOp[] {
  return opsFromChanges(diffScenes(before, after));
}
