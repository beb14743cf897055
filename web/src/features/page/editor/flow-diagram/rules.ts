import { FLOW_GEOMETRY, FLOW_LIMITS, type FlowDiagramData, type FlowError } from "../../model";

/* The flow diagram view's rules: what it may offer, what it says, and how an edge is drawn. */

/** How long a status message stays before the hint comes back. */
export const FLOW_STATUS_MS = 4_200;

const REFUSALS: Record<FlowError, string> = {
  limit: "O limite deste diagrama foi atingido.",
  missing: "O nó não existe mais neste diagrama.",
  self: "Um nó não pode se conectar a ele mesmo.",
  duplicate: "Essa conexão já existe.",
  cycle: "Essa conexão criaria um ciclo no fluxo.",
};

/** The text a refused operation shows. */
export function refusalText(error: string): string {
  return Object.hasOwn(REFUSALS, error) ? REFUSALS[error as FlowError] : "Não foi possível concluir a ação.";
}

export const canAddNode = (data: FlowDiagramData): boolean => data.nodes.length < FLOW_LIMITS.nodes;
export const canConnect = (data: FlowDiagramData): boolean => data.nodes.length >= 2 && data.edges.length < FLOW_LIMITS.edges;

/** The node actions act on: the one last clicked while it exists, else the first. */
export function selectedNodeId(data: FlowDiagramData, clicked: string | null): string | null {
  if (clicked !== null && data.nodes.some((node) => node.id === clicked)) return clicked;
  return data.nodes[0]?.id ?? null;
}

/**
 * A cubic curve from the source's right edge middle to the target's left edge middle, its control points
 * pulled horizontally by half the distance (at least 36 px).
 */
export function edgePath(from: { x: number; y: number }, to: { x: number; y: number }): string {
  const { nodeWidth, nodeHeight } = FLOW_GEOMETRY;
  const x1 = from.x + nodeWidth;
  const y1 = from.y + nodeHeight / 2;
  const x2 = to.x;
  const y2 = to.y + nodeHeight / 2;
  const pull = Math.max(36, Math.abs(x2 - x1) / 2);
  return `M ${x1} ${y1} C ${x1 + pull} ${y1}, ${x2 - pull} ${y2}, ${x2} ${y2}`;
}
