import { useReactFlow, useViewportStore } from "@xyflow/react";
import { useRef, useState, type PointerEvent as ReactPointerEvent, type WheelEvent as ReactWheelEvent } from "react";
import { DEFAULT_INK } from "../controller/ink.ts";
import {
  createFrameElement,
  createNoteElement,
  createPenElement,
  createShapeElement,
  createTextElement,
} from "../scene/factories.ts";
import { snapToGrid, topMostHit } from "../scene/geometry.ts";
import type { ElementStyle, PenPoint, Point } from "../scene/types.ts";
import { useBoard, useBoardMessages } from "./context.tsx";
import { freehandPath, normalizePenPoints } from "../scene/freehand.ts";

const MIN_ZOOM = 0.1;
const MAX_ZOOM = 4;
const CLICK_SIZE = 6;
const DEFAULT_SIZES = { diamond: [160, 130], frame: [640, 420], other: [180, 110] } as const;

type BoxTool = "rectangle" | "ellipse" | "diamond" | "frame";

type Gesture =
  | { kind: "pen"; pointerId: number; points: PenPoint[] }
  | { kind: "box"; pointerId: number; tool: BoxTool; start: Point; current: Point }
  | { kind: "erase"; pointerId: number }
  | { kind: "pan"; pointerId: number; last: Point };

/** The note style: the current style made to look like a sticky note. */
export function noteStyle(style: ElementStyle): ElementStyle {
  return {
    ...style,
    fill: style.fill === "transparent" || style.fill.toLowerCase() === "#ffffff" ? "#fef3c7" : style.fill,
    stroke: style.stroke.toLowerCase() === DEFAULT_INK ? "#4a3f28" : style.stroke,
    strokeWidth: 1,
    fontSize: Math.min(20, Math.max(13, style.fontSize)),
    textAlign: style.textAlign === "center" ? "left" : style.textAlign,
    borderRadius: 5,
  };
}

/** The box a press-and-drag made, or the tool's default size centred on the press for a click. */
export function draggedBox(tool: BoxTool, start: Point, end: Point): { x: number; y: number; width: number; height: number } {
  const width = Math.abs(end.x - start.x);
  const height = Math.abs(end.y - start.y);
  if (width < CLICK_SIZE || height < CLICK_SIZE) {
    const [w, h] = tool === "diamond" ? DEFAULT_SIZES.diamond : tool === "frame" ? DEFAULT_SIZES.frame : DEFAULT_SIZES.other;
    return { x: start.x - w / 2, y: start.y - h / 2, width: w, height: h };
  }
  return { x: Math.min(start.x, end.x), y: Math.min(start.y, end.y), width, height };
}

/** Covers the canvas while a drawing tool is chosen and turns pointer gestures into new elements. */
export function DrawingLayer() {
  const board = useBoard();
  const messages = useBoardMessages();
  const flow = useReactFlow();
  const [x, y, zoom] = useViewportStore((s) => s.transform);
  const gesture = useRef<Gesture | null>(null);
  const [preview, setPreview] = useState<Gesture | null>(null);

  const toBoard = (event: { clientX: number; clientY: number }, snap: boolean): Point => {
    const p = flow.screenToFlowPosition({ x: event.clientX, y: event.clientY }, { snapToGrid: false });
    if (!snap || !board.snapActive) return p;
    return { x: snapToGrid(p.x, board.snapGrid), y: snapToGrid(p.y, board.snapGrid) };
  };

  const erase = (point: Point) => {
    const hit = topMostHit(board.store.query({ x: point.x, y: point.y, width: 0, height: 0 }, 1), point);
    if (hit) board.removeElementsLive([hit.id]);
  };

  const place = (element: Parameters<typeof board.addElement>[0]) => {
    const id = board.addElement(element);
    board.setTool("select");
    board.beginEdit(id);
  };

  const onPointerDown = (event: ReactPointerEvent<HTMLDivElement>) => {
    if (event.button === 1) {
      event.preventDefault();
      event.currentTarget.setPointerCapture(event.pointerId);
      gesture.current = { kind: "pan", pointerId: event.pointerId, last: { x: event.clientX, y: event.clientY } };
      return;
    }
    if (event.button !== 0) return;
    // No mouse events follow: the browser would move the focus away from a field opened by this press.
    event.preventDefault();
    event.currentTarget.setPointerCapture(event.pointerId);
    const tool = board.tool;
    const point = toBoard(event, tool !== "pen");
    switch (tool) {
      case "text":
        place(
          createTextElement({
            x: point.x,
            y: point.y,
            width: 280,
            height: 64,
            style: { ...board.style, fontSize: Math.max(18, board.style.fontSize) },
          }),
        );
        return;
      case "note":
        place(createNoteElement({ x: point.x, y: point.y, width: 220, height: 200, style: noteStyle(board.style) }));
        return;
      case "eraser":
        board.beginInteraction();
        gesture.current = { kind: "erase", pointerId: event.pointerId };
        erase(point);
        return;
      case "pen":
        gesture.current = { kind: "pen", pointerId: event.pointerId, points: [[point.x, point.y, event.pressure || 0.5]] };
        setPreview(gesture.current);
        return;
      case "rectangle":
      case "ellipse":
      case "diamond":
      case "frame":
        gesture.current = { kind: "box", pointerId: event.pointerId, tool, start: point, current: point };
        setPreview(gesture.current);
        return;
      default:
        return;
    }
  };

  const onPointerMove = (event: ReactPointerEvent<HTMLDivElement>) => {
    const current = gesture.current;
    if (!current || current.pointerId !== event.pointerId) return;
    if (current.kind === "pan") {
      const viewport = flow.getViewport();
      flow.setViewport({
        ...viewport,
        x: viewport.x + event.clientX - current.last.x,
        y: viewport.y + event.clientY - current.last.y,
      });
      gesture.current = { ...current, last: { x: event.clientX, y: event.clientY } };
    } else if (current.kind === "erase") {
      erase(toBoard(event, true));
    } else if (current.kind === "pen") {
      const point = toBoard(event, false);
      const last = current.points[current.points.length - 1] as PenPoint;
      if (Math.hypot(point.x - last[0], point.y - last[1]) > 1.5) {
        gesture.current = { ...current, points: [...current.points, [point.x, point.y, event.pressure || 0.5]] };
        setPreview(gesture.current);
      }
    } else {
      gesture.current = { ...current, current: toBoard(event, true) };
      setPreview(gesture.current);
    }
  };

  const finish = (event: ReactPointerEvent<HTMLDivElement>, cancelled: boolean) => {
    const current = gesture.current;
    if (!current || current.pointerId !== event.pointerId) return;
    gesture.current = null;
    setPreview(null);
    if (current.kind === "erase") {
      board.endInteraction();
      return;
    }
    if (cancelled || current.kind === "pan") return;
    if (current.kind === "pen") {
      const point = toBoard(event, false);
      const last = current.points[current.points.length - 1] as PenPoint;
      const points =
        Math.hypot(point.x - last[0], point.y - last[1]) > 0.5
          ? [...current.points, [point.x, point.y, event.pressure || 0.5] as PenPoint]
          : current.points;
      if (points.length < 2) return;
      const box = normalizePenPoints(points, 3);
      board.addElement(createPenElement({ ...box, style: { ...board.style, fill: "transparent" } }), { select: false });
      return;
    }
    const box = draggedBox(current.tool, current.start, toBoard(event, true));
    const element =
      current.tool === "frame"
        ? createFrameElement({ ...box, label: messages.defaultSectionTitle })
        : createShapeElement(current.tool, { ...box, style: { ...board.style, textAlign: "center" } });
    board.addElement(element);
    board.setTool("select");
  };

  const onWheel = (event: ReactWheelEvent<HTMLDivElement>) => {
    const viewport = flow.getViewport();
    const next = Math.min(MAX_ZOOM, Math.max(MIN_ZOOM, viewport.zoom * Math.exp(-0.002 * event.deltaY)));
    const rect = event.currentTarget.getBoundingClientRect();
    const sx = event.clientX - rect.left;
    const sy = event.clientY - rect.top;
    const bx = (sx - viewport.x) / viewport.zoom;
    const by = (sy - viewport.y) / viewport.zoom;
    flow.setViewport({ x: sx - bx * next, y: sy - by * next, zoom: next });
  };

  let drawn = null;
  if (preview?.kind === "pen") {
    drawn = (
      <g transform={`translate(${x} ${y}) scale(${zoom})`}>
        <path d={freehandPath(preview.points, board.style.strokeWidth)} fill={board.style.stroke} />
      </g>
    );
  } else if (preview?.kind === "box") {
    const bx = Math.min(preview.start.x, preview.current.x) * zoom + x;
    const by = Math.min(preview.start.y, preview.current.y) * zoom + y;
    const w = Math.abs(preview.current.x - preview.start.x) * zoom;
    const h = Math.abs(preview.current.y - preview.start.y) * zoom;
    const outline = { fill: "rgba(111, 91, 208, 0.08)", stroke: "#6f5bd0", strokeWidth: 1.5, strokeDasharray: "6 4" };
    if (preview.tool === "ellipse") drawn = <ellipse cx={bx + w / 2} cy={by + h / 2} rx={w / 2} ry={h / 2} {...outline} />;
    else if (preview.tool === "diamond") {
      drawn = (
        <polygon
          points={`${bx + w / 2},${by} ${bx + w},${by + h / 2} ${bx + w / 2},${by + h} ${bx},${by + h / 2}`}
          {...outline}
        />
      );
    } else {
      const radius = (preview.tool === "frame" ? 16 : board.style.borderRadius) * zoom;
      drawn = <rect x={bx} y={by} width={w} height={h} rx={radius} {...outline} />;
    }
  }

  return (
    <div
      className={`vb-drawing-layer vb-tool-${board.tool}`}
      data-drawing-layer={board.tool}
      onPointerDown={onPointerDown}
      onPointerMove={onPointerMove}
      onPointerUp={(event) => finish(event, false)}
      onPointerCancel={(event) => finish(event, true)}
      onAuxClick={(event) => event.preventDefault()}
      onMouseDown={(event) => {
        if (event.button === 1) event.preventDefault();
      }}
      onWheel={onWheel}
    >
      {drawn ? <svg className="vb-drawing-preview">{drawn}</svg> : null}
    </div>
  );
}
