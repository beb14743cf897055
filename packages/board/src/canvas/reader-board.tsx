// A board shown read-only, without the editable canvas or its library: the elements near the view drawn as the
// canvas draws them, placed by one transform; far out, the whole view painted on one canvas. Dragging and the
// wheel pan; Ctrl with the wheel (or a pinch) and the zoom bar zoom.
import {
  memo,
  useCallback,
  useEffect,
  useLayoutEffect,
  useMemo,
  useRef,
  useState,
  type CSSProperties,
  type PointerEvent as ReactPointerEvent,
} from "react";
import { connectorGeometry } from "../connectors/routes.ts";
import { isDarkCanvas, strokeInk, type BoardTheme } from "../controller/ink.ts";
import { mergeBoardMessages, type BoardMessages, type BoardMessagesOverride } from "../controller/messages.ts";
import { describeElement } from "../scene/describe.ts";
import { sceneBounds } from "../scene/geometry.ts";
import { DEFAULT_BACKGROUND } from "../scene/style.ts";
import type { BoardEdge, BoardScene } from "../scene/types.ts";
import { ZoomButtons } from "./chrome/zoom-buttons.tsx";
import { ConnectorEnds, connectorLabelStyle, connectorStroke } from "./connector-marks.tsx";
import {
  BoardElementContext,
  BoardLevelsContext,
  BoardLocaleContext,
  BoardMessagesContext,
  type BoardElementContextValue,
  type ResolveImage,
} from "./context.tsx";
import { ElementContent, LockBadge } from "./element-content.tsx";
import { paintFarScene } from "./far-paint.ts";
import { GridDots } from "./grid-dots.tsx";
import { textZoomLevel, zoomLevel } from "./levels.ts";
import {
  createSceneIndex,
  culledScene,
  cullWindow,
  cullWindowKey,
  handleEnd,
  viewportForBounds,
  wheelPixels,
  wheelZoomFactor,
  zoomAbout,
  type SceneIndex,
  type Viewport,
} from "./viewport.ts";
import "./board.css";

export interface ReadOnlyBoardProps {
  scene: BoardScene;
  locale?: string;
  messages?: BoardMessagesOverride;
  theme?: BoardTheme;
  /** Where an image element's asset is loaded from. */
  resolveImage?: ResolveImage;
  ariaLabel?: string;
  className?: string;
}

const LIMITS = { minZoom: 0.1, maxZoom: 4 };
/** One step of the zoom bar, as the editable board's. */
const ZOOM_STEP = 1.2;
const FIT_PADDING = 0.22;
const GRID_GAP = 22;
const NO_SELECTION: ReadonlySet<string> = new Set();
/** Presses on these stay theirs: links and controls inside elements. */
const OWN_PRESS = "a, button, input, textarea, select, [contenteditable='true'], .nodrag";

const nothing = () => {};

function readOnlyElements(resolveImage: ResolveImage | undefined): BoardElementContextValue {
  return {
    editingId: null,
    tool: "select",
    spacePan: false,
    readOnly: true,
    elementTypes: [],
    resolveImage,
    beginEdit: nothing,
    endEdit: nothing,
    cancelEdit: nothing,
    takeTypedAhead: () => "",
    updateElementLive: nothing,
    updateCardData: nothing,
    beginInteraction: nothing,
    endInteraction: nothing,
    requestElementEdit: nothing,
    canRequestElementEdit: false,
  };
}

export function ReadOnlyBoard(props: ReadOnlyBoardProps) {
  const { scene } = props;
  const messages = useMemo(() => mergeBoardMessages(props.messages), [props.messages]);
  const index = useMemo(() => createSceneIndex(scene), [scene]);
  const rootRef = useRef<HTMLDivElement>(null);
  const farRef = useRef<HTMLCanvasElement>(null);
  const [size, setSize] = useState<{ width: number; height: number } | null>(null);
  const [view, setView] = useState<Viewport | null>(null);
  const viewRef = useRef(view);
  viewRef.current = view;
  const theme = props.theme ?? "light";
  const dark = isDarkCanvas(scene.background, theme);
  const defaultBackground = scene.background.toLowerCase() === DEFAULT_BACKGROUND;

  useLayoutEffect(() => {
    const root = rootRef.current;
    if (!root) return;
    const measure = () => setSize({ width: root.clientWidth, height: root.clientHeight });
    measure();
    const observer = new ResizeObserver(measure);
    observer.observe(root);
    return () => observer.disconnect();
  }, []);

  const fitted = useCallback(
    (area: { width: number; height: number }): Viewport => {
      const bounds = sceneBounds(scene);
      return bounds
        ? viewportForBounds(bounds, area.width, area.height, LIMITS.minZoom, 1, FIT_PADDING)
        : { x: 0, y: 0, zoom: 1 };
    },
    [scene],
  );
  // The content is fitted once the board has a size, as the editable canvas fits a board opened without a view.
  useLayoutEffect(() => {
    if (view || !size || size.width <= 0 || size.height <= 0) return;
    setView(fitted(size));
  }, [view, size, fitted]);
  /** The zoom bar's steps keep the view's centre where it is. */
  const zoomTo = (zoom: (current: number) => number) => {
    const current = viewRef.current;
    if (current && size) setView(zoomAbout(current, { x: size.width / 2, y: size.height / 2 }, zoom(current.zoom), LIMITS));
  };

  // The wheel is taken only here, so the page around does not scroll while the board pans.
  useEffect(() => {
    const root = rootRef.current;
    if (!root) return;
    const onWheel = (event: WheelEvent) => {
      const current = viewRef.current;
      if (!current) return;
      event.preventDefault();
      const box = root.getBoundingClientRect();
      const dx = wheelPixels(event.deltaX, event.deltaMode, box.width);
      const dy = wheelPixels(event.deltaY, event.deltaMode, box.height);
      if (event.ctrlKey || event.metaKey) {
        const at = { x: event.clientX - box.left, y: event.clientY - box.top };
        setView(zoomAbout(current, at, current.zoom * wheelZoomFactor(dy), LIMITS));
      } else if (event.shiftKey && dx === 0) {
        setView({ ...current, x: current.x - dy });
      } else {
        setView({ ...current, x: current.x - dx, y: current.y - dy });
      }
    };
    root.addEventListener("wheel", onWheel, { passive: false });
    return () => root.removeEventListener("wheel", onWheel);
  }, []);

  const [dragging, setDragging] = useState(false);
  const onPointerDown = (event: ReactPointerEvent<HTMLDivElement>) => {
    if (event.button !== 0 || !viewRef.current) return;
    if (event.target instanceof Element && event.target.closest(OWN_PRESS)) return;
    const root = event.currentTarget;
    root.setPointerCapture(event.pointerId);
    let last = { x: event.clientX, y: event.clientY };
    setDragging(true);
    const onMove = (move: PointerEvent) => {
      const current = viewRef.current;
      if (!current) return;
      const next = { ...current, x: current.x + move.clientX - last.x, y: current.y + move.clientY - last.y };
      last = { x: move.clientX, y: move.clientY };
      viewRef.current = next;
      setView(next);
    };
    const onEnd = () => {
      root.removeEventListener("pointermove", onMove);
      root.removeEventListener("pointerup", onEnd);
      root.removeEventListener("pointercancel", onEnd);
      setDragging(false);
    };
    root.addEventListener("pointermove", onMove);
    root.addEventListener("pointerup", onEnd);
    root.addEventListener("pointercancel", onEnd);
  };

  const transform = useMemo((): [number, number, number] | null => (view ? [view.x, view.y, view.zoom] : null), [view]);
  const level = zoomLevel(view?.zoom ?? 1);
  const textLevel = textZoomLevel(view?.zoom ?? 1);
  const levels = useMemo(() => ({ zoom: level, text: textLevel }), [level, textLevel]);
  const far = level === "far";
  const windowKey = transform && size ? cullWindowKey(transform, size.width, size.height) : "";
  const near = useMemo(() => {
    const area = cullWindow(windowKey);
    return area && !far ? culledScene(scene, index.query(area), NO_SELECTION, index.getElement) : null;
  }, [windowKey, far, scene, index]);

  useEffect(() => {
    const canvas = farRef.current;
    if (!canvas || !transform || !far) return;
    const frame = requestAnimationFrame(() =>
      paintFarScene(canvas, transform, {
        store: index,
        scene,
        selection: NO_SELECTION,
        dark,
        showText: textLevel !== "far",
      }),
    );
    return () => cancelAnimationFrame(frame);
  }, [transform, far, index, scene, dark, textLevel]);

  const elementContext = useMemo(() => readOnlyElements(props.resolveImage), [props.resolveImage]);
  const style = {
    ["--vb-canvas" as string]: defaultBackground ? "var(--vb-canvas-default)" : scene.background,
  } as CSSProperties;
  const gridColour = defaultBackground ? "var(--vb-grid)" : dark ? "rgba(255, 255, 255, 0.14)" : "rgba(92, 74, 140, 0.18)";

  return (
    <BoardLocaleContext.Provider value={props.locale ?? "pt-BR"}>
      <BoardMessagesContext.Provider value={messages}>
        <BoardElementContext.Provider value={elementContext}>
          <BoardLevelsContext.Provider value={levels}>
            <div
              ref={rootRef}
              role="application"
              aria-label={props.ariaLabel ?? messages.defaultAriaLabel}
              className={`vb-board vb-reader vb-theme-${theme}${dragging ? " vb-dragging" : ""}${props.className ? ` ${props.className}` : ""}`}
              data-lod={levels.zoom}
              data-text-lod={levels.text}
              data-theme={theme}
              data-dark-canvas={dark || undefined}
              style={style}
              onPointerDown={onPointerDown}
            >
              {far ? <canvas ref={farRef} className="vb-far-layer" aria-hidden="true" /> : null}
              {transform ? (
                <div className="vb-reader-grid">
                  <GridDots gap={GRID_GAP} size={1.3} color={gridColour} transform={transform} />
                </div>
              ) : null}
              {view ? (
                <div
                  className="vb-reader-viewport"
                  data-board-drawn=""
                  style={{ transform: `translate(${view.x}px, ${view.y}px) scale(${view.zoom})` }}
                >
                  {near ? <NearScene scene={near} index={index} dark={dark} messages={messages} /> : null}
                </div>
              ) : null}
              {view && size ? (
                <ZoomButtons
                  zoom={view.zoom}
                  zoomOut={() => zoomTo((zoom) => zoom / ZOOM_STEP)}
                  resetZoom={() => zoomTo(() => 1)}
                  zoomIn={() => zoomTo((zoom) => zoom * ZOOM_STEP)}
                  fit={() => setView(fitted(size))}
                  keyHints={false}
                />
              ) : null}
            </div>
          </BoardLevelsContext.Provider>
        </BoardElementContext.Provider>
      </BoardMessagesContext.Provider>
    </BoardLocaleContext.Provider>
  );
}

/** The connectors and elements near the view; drawn again only when that stretch or the level of detail changes. */
const NearScene = memo(function NearScene(props: {
  scene: BoardScene;
  index: SceneIndex;
  dark: boolean;
  messages: BoardMessages;
}) {
  const { scene, index, dark, messages } = props;
  return (
    <>
      {scene.edges.map((edge) => (
        <ReadOnlyConnector key={edge.id} edge={edge} index={index} dark={dark} />
      ))}
      {scene.elements.map((element) => (
        <div
          key={element.id}
          className="vb-reader-node"
          role="group"
          aria-label={describeElement(element)}
          style={{
            transform: `translate(${element.x}px, ${element.y}px)`,
            width: element.width,
            height: element.height,
            zIndex: element.zIndex,
          }}
        >
          <div
            className={`vb-node vb-${element.type}${element.locked ? " vb-locked" : ""}`}
            data-element-id={element.id}
            data-element-type={element.type}
          >
            <div className="vb-content" style={{ opacity: element.style.opacity }}>
              <ElementContent element={element} dark={dark} editing={false} selected={false} target={false} />
            </div>
            {element.locked ? <LockBadge label={messages.elementLocked} /> : null}
          </div>
        </div>
      ))}
    </>
  );
});

function ReadOnlyConnector(props: { edge: BoardEdge; index: SceneIndex; dark: boolean }) {
  const { edge, index, dark } = props;
  const source = index.getElement(edge.source);
  const target = index.getElement(edge.target);
  const from = source && handleEnd(source, edge.sourceHandle);
  const to = target && handleEnd(target, edge.targetHandle);
  if (!from || !to) return null;
  const geometry = connectorGeometry(
    { source: from.point, target: to.point, sourceSide: from.side, targetSide: to.side },
    edge.style,
    edge.bendPoints ?? [],
    false,
  );
  const colour = strokeInk(edge.style.stroke, dark);
  return (
    <>
      <svg className="vb-reader-edge" style={{ zIndex: edge.zIndex }} aria-hidden="true">
        <g className="vb-edge">
          <path d={geometry.path} fill="none" style={connectorStroke(edge.style, colour)} />
          <ConnectorEnds source={from.point} target={to.point} geometry={geometry} style={edge.style} colour={colour} />
        </g>
      </svg>
      {edge.label !== "" ? (
        <div className="vb-edge-label" title={edge.label} style={connectorLabelStyle(geometry.label, colour)}>
          {edge.label}
        </div>
      ) : null}
    </>
  );
}
