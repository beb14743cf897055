import type { BoardScene } from "@vindra/board";
import { BOARD_SCENE_LIMITS } from "./contract.js";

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

type Fields = Record<string, unknown>;
const isRecord = (value: unknown): value is Fields => typeof value === "object" && value !== null && !Array.isArray(value);

const beyond = (value: unknown, limit: number): boolean => typeof value === "number" && !(Math.abs(value) <= limit);

/**
 * Whether the fields hold a number the board would clamp: a position, a size or a rotation, a connector's bend
 * point, a pen stroke's point.
 */
function outOfRange(fields: Fields): boolean {
  if (beyond(fields.x, coordinate) || beyond(fields.y, coordinate) || beyond(fields.rotation, rotation)) return true;
  if (beyond(fields.width, size) || beyond(fields.height, size)) return true;
  const bendPoints = Array.isArray(fields.bendPoints) ? fields.bendPoints : [];
  if (bendPoints.some((point) => isRecord(point) && (beyond(point.x, coordinate) || beyond(point.y, coordinate)))) return true;
  const penPoints = Array.isArray(fields.points) ? fields.points : [];
  return penPoints.some((point) => Array.isArray(point) && (beyond(point[0], size) || beyond(point[1], size)));
}

/**
 * Why a batch cannot go on a board holding `ids`, or null when it can; with the ids the board holds after it.
 * `ops` are the batch's operations as sent, before a reader's parsing clamps their numbers. Only what the board
 * would hold past its limits is refused: a batch that stays within them goes through.
 */
export function boardBatchIssue(ids: BoardIds, ops: readonly unknown[]): { issue: string } | { issue: null; after: BoardIds } {
  const elements = new Set(ids.elements);
  const edges = new Set(ids.edges);
  for (const op of ops.filter(isRecord)) {
    switch (op.type) {
      case "element.add":
      case "element.replace": {
        if (!isRecord(op.element) || typeof op.element.id !== "string") break;
        if (outOfRange(op.element)) return { issue: OUT_OF_RANGE };
        if (!elements.has(op.element.id) && elements.size >= maxElements) return { issue: TOO_MANY_ELEMENTS };
        elements.add(op.element.id);
        break;
      }
      case "element.update":
        if (isRecord(op.patch) && outOfRange(op.patch)) return { issue: OUT_OF_RANGE };
        break;
      case "element.remove":
        if (typeof op.elementId === "string") elements.delete(op.elementId);
        break;
      case "edge.add": {
        if (!isRecord(op.edge) || typeof op.edge.id !== "string") break;
        if (outOfRange(op.edge)) return { issue: OUT_OF_RANGE };
        if (!edges.has(op.edge.id) && edges.size >= maxEdges) return { issue: TOO_MANY_EDGES };
        edges.add(op.edge.id);
        break;
      }
      case "edge.update":
        if (isRecord(op.patch) && outOfRange(op.patch)) return { issue: OUT_OF_RANGE };
        break;
      case "edge.remove":
        if (typeof op.edgeId === "string") edges.delete(op.edgeId);
        break;
      case "scene.replace": {
        const scene = isRecord(op.scene) ? op.scene : {};
        const listed = (list: unknown) => (Array.isArray(list) ? list.filter(isRecord) : []);
        const nextElements = listed(scene.elements);
        const nextEdges = listed(scene.edges);
        if (nextElements.length > maxElements) return { issue: TOO_MANY_ELEMENTS };
        if (nextEdges.length > maxEdges) return { issue: TOO_MANY_EDGES };
        if ([...nextElements, ...nextEdges].some(outOfRange)) return { issue: OUT_OF_RANGE };
        elements.clear();
        edges.clear();
        for (const element of nextElements) if (typeof element.id === "string") elements.add(element.id);
        for (const edge of nextEdges) if (typeof edge.id === "string") edges.add(edge.id);
        break;
      }
      default:
        break;
    }
  }
  return { issue: null, after: { elements, edges } };
}
