import type { BoardScene } from "@vindra/board";
import { BOARD_SCENE_LIMITS, boardWireSceneSchema, readBoardWireOps, type BoardWireScene } from "./contract.js";

/*
 * A board's limits hold where operations enter it. Every client skips an element past 20,000 and clamps a
 * position past a million units when it reads a board, so a log that went past them would show each reader
 * less than was stored, and the first save of a snapshot would make that loss everyone's. The service refuses
 * such a batch instead, with the reason, and the log never holds what a reader cannot show.
 */

/** The ids a board holds after its log so far. */
export interface BoardIds {
  readonly elements: ReadonlySet<string>;
  readonly edges: ReadonlySet<string>;
}

export function boardIdsOf(scene: BoardScene): BoardIds {
  return { elements: new Set(scene.elements.map((e) => e.id)), edges: new Set(scene.edges.map((e) => e.id)) };
}

const COUNT = new Intl.NumberFormat("pt-BR");
const { coordinate, size, rotation, elements: maxElements, edges: maxEdges } = BOARD_SCENE_LIMITS;

export const TOO_MANY_ELEMENTS = `O quadro passaria de ${COUNT.format(maxElements)} elementos, o limite de um quadro.`;
export const TOO_MANY_EDGES = `O quadro passaria de ${COUNT.format(maxEdges)} conexões, o limite de um quadro.`;
export const OUT_OF_RANGE = `Posições e tamanhos no quadro vão até ${COUNT.format(coordinate)} unidades.`;

const beyond = (value: number | undefined, limit: number): boolean => value !== undefined && !(Math.abs(value) <= limit);
const beyondAny = (value: unknown, limit: number): boolean => typeof value === "number" && beyond(value, limit);

interface Placed {
  x?: number | undefined;
  y?: number | undefined;
  width?: number | undefined;
  height?: number | undefined;
  rotation?: number | undefined;
  bendPoints?: readonly { x: number; y: number }[] | null | undefined;
}

/**
 * Whether a record holds a number the board would clamp: a position, a size or a rotation, a connector's bend
 * point, a pen stroke's point.
 */
function outOfRange(fields: Placed & { points?: unknown }): boolean {
  if (beyond(fields.x, coordinate) || beyond(fields.y, coordinate) || beyond(fields.rotation, rotation)) return true;
  if (beyond(fields.width, size) || beyond(fields.height, size)) return true;
  if ((fields.bendPoints ?? []).some((point) => beyond(point.x, coordinate) || beyond(point.y, coordinate))) return true;
  const penPoints = Array.isArray(fields.points) ? (fields.points as unknown[]) : [];
  return penPoints.some((point) => Array.isArray(point) && (beyondAny(point[0], size) || beyondAny(point[1], size)));
}

/** Why a whole scene would go past the board's limits, or null. */
function sceneIssue(scene: BoardWireScene): string | null {
  if (scene.elements.length > maxElements) return TOO_MANY_ELEMENTS;
  if (scene.edges.length > maxEdges) return TOO_MANY_EDGES;
  return [...scene.elements, ...scene.edges].some(outOfRange) ? OUT_OF_RANGE : null;
}

/** Why a snapshot's scene, as sent, cannot be a board's: it does not read as a scene, or goes past the limits. */
export function boardSnapshotIssue(scene: unknown): string | null {
  const read = boardWireSceneSchema.safeParse(scene);
  return read.success ? sceneIssue(read.data) : "O snapshot não contém uma cena válida.";
}

/**
 * Why a batch cannot go on a board holding `ids`, or null when it can; with the ids the board holds after it.
 * `ops` are the batch's operations as sent, before a reader's parsing clamps their numbers: each must read as
 * the contract declares a board operation, and the board they leave must stay within its limits.
 */
export function boardBatchIssue(ids: BoardIds, sent: readonly unknown[]): { issue: string } | { issue: null; after: BoardIds } {
  const read = readBoardWireOps(sent);
  if ("issue" in read) return read;
  const elements = new Set(ids.elements);
  const edges = new Set(ids.edges);
  for (const op of read.ops) {
    switch (op.type) {
      case "element.add":
      case "element.replace":
        if (outOfRange(op.element)) return { issue: OUT_OF_RANGE };
        if (!elements.has(op.element.id) && elements.size >= maxElements) return { issue: TOO_MANY_ELEMENTS };
        elements.add(op.element.id);
        break;
      case "element.update":
      case "edge.update":
        if (outOfRange(op.patch)) return { issue: OUT_OF_RANGE };
        break;
      case "element.remove":
        elements.delete(op.elementId);
        break;
      case "edge.add":
        if (outOfRange(op.edge)) return { issue: OUT_OF_RANGE };
        if (!edges.has(op.edge.id) && edges.size >= maxEdges) return { issue: TOO_MANY_EDGES };
        edges.add(op.edge.id);
        break;
      case "edge.remove":
        edges.delete(op.edgeId);
        break;
      case "scene.replace": {
        const issue = sceneIssue(op.scene);
        if (issue !== null) return { issue };
        elements.clear();
        edges.clear();
        for (const element of op.scene.elements) elements.add(element.id);
        for (const edge of op.scene.edges) edges.add(edge.id);
        break;
      }
      default:
        break;
    }
  }
  return { issue: null, after: { elements, edges } };
}
