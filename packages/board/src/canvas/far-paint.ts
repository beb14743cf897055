// The far level of detail painted on one canvas: every element as a box, ellipse or rhombus, connectors as straight
// lines, labels while text is still legible. The editable canvas and the read-only board both paint with it.
import { strokeInk } from "../controller/ink.ts";
import type { SceneStore } from "../engine/store.ts";
import { byZIndex } from "../scene/arrange.ts";
import type { BoardElement, BoardScene } from "../scene/types.ts";

const FAINT = "rgba(111, 91, 208, 0.1)";

function label(element: BoardElement): string {
  switch (element.type) {
    case "text":
    case "note":
      return element.text;
    case "rectangle":
    case "ellipse":
    case "diamond":
    case "frame":
    case "custom":
      return element.label;
    case "card":
      return element.title;
    default:
      return "";
  }
}

function sidePoint(element: BoardElement, side: string | null): { x: number; y: number } {
  const cx = element.x + element.width / 2;
  const cy = element.y + element.height / 2;
  if (side === "top") return { x: cx, y: element.y };
  if (side === "bottom") return { x: cx, y: element.y + element.height };
  if (side === "left") return { x: element.x, y: cy };
  if (side === "right") return { x: element.x + element.width, y: cy };
  return { x: cx, y: cy };
}

function paintElement(context: CanvasRenderingContext2D, element: BoardElement, dark: boolean, zoom: number): void {
  const { x, y, width: w, height: h, style } = element;
  context.globalAlpha = style.opacity;
  const plain =
    element.type === "rectangle" ||
    element.type === "ellipse" ||
    element.type === "diamond" ||
    element.type === "note" ||
    element.type === "frame";
  context.fillStyle = plain && style.fill !== "transparent" ? style.fill : FAINT;
  context.strokeStyle = strokeInk(style.stroke, dark);
  context.lineWidth = Math.max(style.strokeWidth, 1 / zoom);
  context.beginPath();
  if (element.type === "ellipse") context.ellipse(x + w / 2, y + h / 2, w / 2, h / 2, 0, 0, Math.PI * 2);
  else if (element.type === "diamond") {
    context.moveTo(x + w / 2, y);
    context.lineTo(x + w, y + h / 2);
    context.lineTo(x + w / 2, y + h);
    context.lineTo(x, y + h / 2);
    context.closePath();
  } else context.rect(x, y, w, h);
  context.fill();
  if (plain && element.type !== "note" && style.stroke !== "transparent") context.stroke();
  context.globalAlpha = 1;
}

export interface FarPaint {
  store: Pick<SceneStore, "query" | "getElement">;
  scene: BoardScene;
  /** Left to the caller to draw (the canvas's selection). */
  selection: ReadonlySet<string>;
  dark: boolean;
  showText: boolean;
}

/** Paints the elements near the view of transform `[tx, ty, zoom]` on the canvas, sized to its box first. */
export function paintFarScene(canvas: HTMLCanvasElement, transform: readonly [number, number, number], paint: FarPaint): void {
  const context = canvas.getContext("2d");
  if (!context) return;
  const [tx, ty, zoom] = transform;
  const { store, scene, selection, dark, showText } = paint;
  const ratio = window.devicePixelRatio || 1;
  const width = canvas.clientWidth;
  const height = canvas.clientHeight;
  if (canvas.width !== Math.round(width * ratio) || canvas.height !== Math.round(height * ratio)) {
    canvas.width = Math.round(width * ratio);
    canvas.height = Math.round(height * ratio);
  }
  context.setTransform(1, 0, 0, 1, 0, 0);
  context.clearRect(0, 0, canvas.width, canvas.height);
  context.setTransform(ratio * zoom, 0, 0, ratio * zoom, ratio * tx, ratio * ty);
  const view = { x: -tx / zoom, y: -ty / zoom, width: width / zoom, height: height / zoom };
  const visible = byZIndex(store.query(view, 40).filter((element) => !selection.has(element.id)));
  const shown = new Set(visible.map((element) => element.id));
  context.lineCap = "round";
  for (const edge of scene.edges) {
    if (selection.has(edge.id) || (!shown.has(edge.source) && !shown.has(edge.target))) continue;
    const source = store.getElement(edge.source);
    const target = store.getElement(edge.target);
    if (!source || !target) continue;
    const from = sidePoint(source, edge.sourceHandle);
    const to = sidePoint(target, edge.targetHandle);
    context.strokeStyle = strokeInk(edge.style.stroke, dark);
    context.lineWidth = Math.max(edge.style.strokeWidth, 1 / zoom);
    context.beginPath();
    context.moveTo(from.x, from.y);
    context.lineTo(to.x, to.y);
    context.stroke();
  }
  for (const element of visible) paintElement(context, element, dark, zoom);
  if (!showText) return;
  context.fillStyle = dark ? "#f1eef7" : "#2f2a3d";
  context.textBaseline = "middle";
  context.textAlign = "center";
  for (const element of visible) {
    const text = label(element);
    if (!text) continue;
    context.font = `${element.style.fontSize}px ${element.style.fontFamily}`;
    context.fillText(text.split("\n")[0] ?? "", element.x + element.width / 2, element.y + element.height / 2, element.width - 8);
  }
}
