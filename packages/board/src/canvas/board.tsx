import {
  ConnectionLineType,
  ConnectionMode,
  ReactFlow,
  ReactFlowProvider,
  SelectionMode,
  useReactFlow,
  useViewportStore,
  type Connection as FlowConnection,
  type EdgeChangeset,
  type FinalConnectionState,
  type NodeChangeset,
  type OnNodeDrag,
  type ReactFlowProps,
} from "@xyflow/react";
import "@xyflow/react/dist/style.css";
import {
  lazy,
  Suspense,
  useCallback,
  useEffect,
  useImperativeHandle,
  useLayoutEffect,
  useMemo,
  useRef,
  useState,
  useSyncExternalStore,
  type DragEvent,
  type KeyboardEvent as ReactKeyboardEvent,
  type MouseEvent as ReactMouseEvent,
} from "react";
import {
  createBoardController,
  type BoardContextState,
  type BoardController,
  type BoardControllerOptions,
  type SystemClipboard,
} from "../controller/controller.ts";
import { facingSide } from "../controller/content.ts";
import { strokeInk } from "../controller/ink.ts";
import { mergeBoardMessages } from "../controller/messages.ts";
import { BOARD_TOOLS, DRAWING_TOOLS } from "../controller/tools.ts";
import { describeElement } from "../scene/describe.ts";
import { createEdge } from "../scene/factories.ts";
import { sceneBounds, topMostHit, widenBox } from "../scene/geometry.ts";
import { DEFAULT_BACKGROUND } from "../scene/style.ts";
import { createPictureExporter } from "../export/exporter.ts";
import { framesInPresentationOrder } from "../scene/sections.ts";
import { createPresentation } from "../presentation/session.ts";
import { usePresentationEffects } from "./use-presentation.ts";
import type { BoardElement, ElementPatch, Point } from "../scene/types.ts";
import {
  BoardContext,
  BoardToolbarActionsContext,
  BoardEdgeActionsContext,
  BoardElementContext,
  BoardLevelsContext,
  BoardLocaleContext,
  BoardMessagesContext,
  BoardSelectionContext,
  BoardStoreContext,
  type BoardContextValue,
  type BoardEdgeActions,
  type BoardElementContextValue,
} from "./context.tsx";
import { DrawingLayer } from "./drawing-layer.tsx";
import { FarLayer } from "./far-layer.tsx";
import { GridLayer } from "./grid-layer.tsx";
import { createViewportMotion } from "./viewport-motion.ts";
import { ConnectorView } from "./edge-view.tsx";
import { BODY_HANDLE, ElementNodeView } from "./element-view.tsx";
import { freeArea, measuredTools, viewportInArea } from "./free-area.ts";
import { culledScene, cullWindow, cullWindowKey } from "./viewport.ts";
import { textZoomLevel, zoomLevel } from "./levels.ts";
import { createEdgeMapper, createNodeMapper, type ConnectorEdge, type ElementNode } from "./mapping.ts";
import { PresenceOverlay } from "./presence.tsx";
import type { BoardChromeOptions, BoardMenuKind, GetContextMenuActions } from "./host-options.ts";
import { BoardChrome } from "./chrome/chrome.tsx";
import { CONTROL, FIELD, isField, isImage, listenForBoardKeys } from "./board-keys.ts";
import { beginDrag, dropSection, followerPatches, type DragSession } from "./drag-session.ts";
import { addBoardFiles, carriesFiles } from "./file-drop.ts";
import { motionDuration } from "./chrome/motion.ts";
import { chromeVisibility } from "./chrome/visibility.ts";
import type { BoardMenuTarget, BoardProps, NavigationBounds } from "./board-props.ts";
import "./board.css";

export type { BoardMenuTarget, BoardProps, NavigationBounds } from "./board-props.ts";

const browserClipboard = (): SystemClipboard | undefined =>
  (globalThis as { navigator?: { clipboard?: SystemClipboard } }).navigator?.clipboard;
const PresentationControls = lazy(() => import("./chrome/presentation-controls.tsx"));
const NODE_TYPES = { boardElement: ElementNodeView };
// The canvas library stores each of its options again, and tells every node and edge, when one is a new object:
// the options and handlers given to it keep their identity from one render to the next.
const PRO_OPTIONS = { hideAttribution: true };
const PAN_DEMO = [0];
const PAN_ANY = [0, 1, 2];
const PAN_MIDDLE_RIGHT = [1, 2];
const EDGE_TYPES = { boardEdge: ConnectorView };

/** The host's chrome options, the same object while each of them reads the same. */
function useSameChromeOptions(options: BoardChromeOptions | undefined): BoardChromeOptions | undefined {
  const kept = useRef(options);
  const before = kept.current;
  const same =
    before === options ||
    (before !== undefined &&
      options !== undefined &&
      Object.keys({ ...before, ...options }).every(
        (key) => before[key as keyof BoardChromeOptions] === options[key as keyof BoardChromeOptions],
      ));
  if (!same) kept.current = options;
  return kept.current;
}

/** The interactive canvas of one board. */
export function Board(props: BoardProps) {
  return (
    <ReactFlowProvider>
      <BoardCanvas {...props} />
    </ReactFlowProvider>
  );
}

function BoardCanvas(props: BoardProps) {
  const demo = props.interactionMode === "demo";
  const messages = useMemo(() => mergeBoardMessages(props.messages), [props.messages]);
  const rootRef = useRef<HTMLDivElement>(null);
  const fileInput = useRef<HTMLInputElement>(null);
  const flow = useReactFlow<ElementNode, ConnectorEdge>();
  const flowRef = useRef(flow);
  flowRef.current = flow;
  /** The board's size when the slide was last fitted: a presentation fits it again when the size moves on. */
  const fittedSize = useRef<{ width: number; height: number } | null>(null);
  const [presentation] = useState(() =>
    createPresentation({
      frames: () => framesInPresentationOrder(controller.store.getScene().elements),
      selection: () => controller.getSnapshot().selection,
      settle: () => {
        controller.operations.endEdit();
        controller.operations.setSelection([]);
        controller.operations.setTool("select");
      },
      noSections: () => controller.operations.notify(messagesRef.current.presentNoSections, "info"),
      view: {
        getViewport: () => flowRef.current.getViewport(),
        setViewport: (viewport, duration) => void flowRef.current.setViewport(viewport, { duration }),
        fitBox: (box, duration) => {
          const root = rootRef.current;
          fittedSize.current = root ? { width: root.clientWidth, height: root.clientHeight } : null;
          // "At once" still runs as a (one-millisecond) transition: a move without one would leave a slide's
          // animation that is still running to take the view back.
          void flowRef.current.fitBounds(box, { padding: 0.02, duration: Math.max(1, duration) });
        },
        reducedMotion: () => motionDuration(1) === 0,
      },
      onChange: (presenting) => latest.current.onPresentationChange?.(presenting),
    }),
  );
  // The canvas hears only whether it presents; stepping between slides re-renders the controls alone.
  const isPresenting = useCallback(() => presentation.getSnapshot() !== null, [presentation]);
  const presenting = useSyncExternalStore(presentation.subscribe, isPresenting, isPresenting);
  const contentReadOnly = props.readOnly === true || demo;
  const readOnly = contentReadOnly || presenting;
  const demoEditable = demo && props.readOnly !== true && !presenting;
  const messagesRef = useRef(messages);
  messagesRef.current = messages;
  const elementTypes = useMemo(() => props.elementTypes ?? [], [props.elementTypes]);
  const latest = useRef(props);
  latest.current = props;
  const [exporter] = useState(() =>
    createPictureExporter({
      theme: () => latest.current.theme ?? "light",
      registry: () => controller.registry,
      resolveImage: () => {
        const resolve = latest.current.resolveImage;
        return resolve && ((assetId) => resolve(assetId, { variant: "full" }));
      },
      resolveSvgImage: () => latest.current.resolveSvgImage,
    }),
  );

  const options: BoardControllerOptions = {
    initialScene: props.initialScene,
    libraries: props.libraries,
    elementTypes,
    onChange: props.onChange,
    onTransaction: (event) => {
      props.session?.record(event);
      props.onTransaction?.(event);
    },
    onViewportChange: props.onViewportChange,
    onElementEditRequest: props.onElementEditRequest,
    onSelectionChange: (ids) => {
      props.session?.selection(ids);
      props.onSelectionChange?.(ids);
    },
    readOnly,
    contentReadOnly,
    shortcutsEnabled: !demo && !presenting,
    theme: props.theme,
    onRequestImage: () => fileInput.current?.click(),
    prepareImage: props.prepareImage,
    persistImage: props.persistImage,
    exporter,
    exportName: props.exportName,
    tools: props.tools,
    defaultTool: props.defaultTool,
    initialShowGrid: props.initialShowGrid,
    initialSnapToGrid: props.initialSnapToGrid,
    snapGrid: props.snapGrid,
    messages,
  };
  const clipboard = browserClipboard();
  const [controller] = useState<BoardController>(() => createBoardController(options));
  useLayoutEffect(() => controller.setOptions(options));
  const state = useSyncExternalStore(controller.subscribe, controller.getSnapshot, controller.getSnapshot);
  const { store, operations } = controller;

  useImperativeHandle(props.ref, () => controller.handle, [controller]);

  usePresentationEffects(presentation, presenting, rootRef, fittedSize, state.scene);
  const session = props.session;
  useEffect(() => session?.onRemoteOps((ops) => void controller.handle.applyRemoteOps(ops)), [session, controller]);
  const moveCursor = (point: Point | null) => {
    session?.cursor(point);
    props.onCursorMove?.(point);
  };

  const [menu, setMenu] = useState<BoardMenuTarget | null>(null);
  const [sectionTarget, setSectionTarget] = useState<string | null>(null);
  const [dropHint, setDropHint] = useState(false);
  const [progress, setProgress] = useState<string | null>(null);
  const drag = useRef<DragSession | null>(null);
  /** The board as a drag of elements found it, shown around the canvas until the drop. */
  const [dragStart, setDragStart] = useState<BoardContextState | null>(null);
  const navigationRef = useRef<NavigationBounds>({});
  navigationRef.current = props.navigationBounds ?? {};

  const level = useViewportStore((s) => zoomLevel(s.transform[2]));
  const textLevel = useViewportStore((s) => textZoomLevel(s.transform[2]));
  const levels = useMemo(() => ({ zoom: level, text: textLevel }), [level, textLevel]);

  // The host hears the mounted scene once.
  useEffect(() => {
    props.onChange?.(store.getScene(), "init");
    return () => {
      presentation.dispose();
      controller.dispose();
    };
  }, []);

  // Fitted on the scene, since the canvas library holds only the part of it near the view.
  const fitScene = useCallback(
    (padding: number, maxZoom: number, duration?: number) => {
      const bounds = sceneBounds(store.getScene());
      const root = rootRef.current;
      if (!bounds || !root) return;
      const minZoom = navigationRef.current.minZoom ?? 0.1;
      const area = freeArea({ width: root.clientWidth, height: root.clientHeight }, measuredTools(root));
      const viewport = viewportInArea(bounds, area, minZoom, maxZoom, padding);
      void flow.setViewport(viewport, duration ? { duration } : undefined);
    },
    [flow, store],
  );

  useEffect(() => {
    controller.setViewportAdapter({
      getViewport: () => flow.getViewport(),
      setViewport: (viewport, duration) =>
        void flow.setViewport(viewport, duration ? { duration: motionDuration(duration) } : undefined),
      fitView: (fit) => fitScene(fit.padding, fit.maxZoom, motionDuration(fit.duration)),
      zoomIn: (duration) => void flow.zoomIn({ duration: motionDuration(duration) }),
      zoomOut: (duration) => void flow.zoomOut({ duration: motionDuration(duration) }),
      size: () => {
        const root = rootRef.current;
        return root ? { width: root.clientWidth, height: root.clientHeight } : null;
      },
    });
    return () => controller.setViewportAdapter(null);
  }, [controller, flow, fitScene]);

  const editable = !readOnly;
  const canEdit = editable && !state.spacePan && state.tool !== "hand";

  // Keyboard: one window listener while shortcuts are on; keys count only when they belong to this board.
  useEffect(() => {
    if (demo) return;
    return listenForBoardKeys({ root: () => rootRef.current, controller, readOnly });
  }, [controller, demo, readOnly]);

  // Only the nodes whose inputs changed are new objects.
  const [mapNodes] = useState(createNodeMapper);
  const [mapEdges] = useState(createEdgeMapper);
  const selection = useMemo(() => new Set(state.selection), [state.selection]);
  const describe = useCallback((element: BoardElement) => describeElement(element, controller.registry), [controller]);
  const windowKey = useViewportStore((s) => cullWindowKey(s.transform, s.width, s.height));
  const held = useMemo(() => {
    const area = cullWindow(windowKey);
    if (!area) return { ...state.scene, elements: [], edges: [] };
    return culledScene(state.scene, store.query(area), selection, store.getElement);
  }, [windowKey, state.scene, selection, store]);
  // Without a saved viewport the content is fitted once the board has a size.
  const fitted = useRef(props.initialViewport !== undefined);
  useEffect(() => {
    if (fitted.current || windowKey === "") return;
    fitted.current = true;
    fitScene(0.22, 1);
  }, [windowKey, fitScene]);
  const nodes = useMemo(
    () =>
      mapNodes(held, {
        darkCanvas: state.darkCanvas,
        sectionTargetId: sectionTarget,
        selection,
        movable: editable || demoEditable,
        editable,
        selectable: true,
        describe,
      }),
    [mapNodes, held, state.darkCanvas, sectionTarget, selection, editable, demoEditable, describe],
  );
  const bendable = canEdit && (state.tool === "select" || state.tool === "arrow");
  const edges = useMemo(
    () =>
      mapEdges(held, {
        darkCanvas: state.darkCanvas,
        selection,
        selectable: (!demo || demoEditable) && !presenting,
        canEdit,
        bendable,
      }),
    [mapEdges, held, state.darkCanvas, selection, demo, demoEditable, presenting, canEdit, bendable],
  );

  // Far out, React Flow holds only the selection; everything else is painted on one canvas below it.
  const far = level === "far";
  const flowNodes = useMemo(() => (far ? nodes.filter((node) => node.selected) : nodes), [far, nodes]);
  const flowEdges = useMemo(() => {
    if (!far) return edges;
    const held = new Set(flowNodes.map((node) => node.id));
    return edges.filter((edge) => held.has(edge.source) && held.has(edge.target));
  }, [far, edges, flowNodes]);
  const band = useRef<Point | null>(null);
  const [motion] = useState(() => createViewportMotion(() => rootRef.current));
  useEffect(() => motion.dispose, [motion]);

  const applySelection = useCallback(
    (changes: readonly { id: string; selected: boolean }[]) => {
      if (changes.length === 0) return;
      const next = new Set(controller.getSnapshot().selection);
      for (const change of changes) {
        if (change.selected) next.add(change.id);
        else next.delete(change.id);
      }
      operations.setSelection([...next]);
    },
    [controller, operations],
  );

  const onNodesChange = useCallback(
    (changes: NodeChangeset<ElementNode>) => {
      const selected: { id: string; selected: boolean }[] = [];
      const patches = new Map<string, ElementPatch>();
      const session = drag.current;
      for (const change of changes) {
        if (change.type === "select") selected.push(change);
        else if (demo && !demoEditable) continue;
        else if (change.type === "position" && change.position) {
          patches.set(change.id, { ...patches.get(change.id), x: change.position.x, y: change.position.y });
          if (session && change.id === session.primary) {
            for (const [id, patch] of followerPatches(session, store, change.position)) patches.set(id, patch);
          }
        } else if (change.type === "dimensions" && change.resizing && change.dimensions) {
          patches.set(change.id, { ...patches.get(change.id), ...change.dimensions });
        }
      }
      applySelection(selected);
      if (patches.size === 0) return;
      const entries = [...patches].map(([id, patch]) => ({ id, patch }));
      if (demoEditable) {
        store.transact("element", (editor) => {
          for (const { id, patch } of entries) editor.updateElement(id, patch);
        });
      } else {
        operations.updateElementsLive(entries);
      }
    },
    [applySelection, demo, demoEditable, operations, store],
  );

  const onEdgesChange = useCallback(
    (changes: EdgeChangeset<ConnectorEdge>) =>
      applySelection([...changes].flatMap((change) => (change.type === "select" ? [change] : []))),
    [applySelection],
  );

  const onNodeDragStart: OnNodeDrag<ElementNode> = useCallback(
    (_event, node, dragged) => {
      operations.beginInteraction();
      drag.current = beginDrag(
        store,
        { id: node.id, position: node.position },
        dragged.map((entry) => entry.id),
      );
      setDragStart(controller.getSnapshot());
    },
    [controller, operations, store],
  );

  const onNodeDrag: OnNodeDrag<ElementNode> = useCallback(() => {
    const session = drag.current;
    if (session && !readOnly) setSectionTarget(dropSection(session, store));
  }, [readOnly, store]);

  const endDrag = useCallback(() => {
    if (!drag.current) return;
    drag.current = null;
    setDragStart(null);
    setSectionTarget(null);
    operations.endInteraction();
  }, [operations]);

  useEffect(() => {
    const clear = () => {
      setSectionTarget(null);
      setDragStart(null);
    };
    window.addEventListener("pointerup", clear);
    window.addEventListener("pointercancel", clear);
    window.addEventListener("blur", clear);
    return () => {
      window.removeEventListener("pointerup", clear);
      window.removeEventListener("pointercancel", clear);
      window.removeEventListener("blur", clear);
    };
  }, []);

  const onConnect = useCallback(
    (connection: FlowConnection) => {
      const source = store.getElement(connection.source);
      const target = store.getElement(connection.target);
      if (!canEdit || !source || !target || source === target) return;
      const style = controller.getSnapshot().edgeStyle;
      // An end made from inside an element is stored as the side facing the other end.
      const side = (handle: string | null | undefined, from: BoardElement, to: BoardElement) =>
        handle === BODY_HANDLE ? facingSide(to, from) : (handle ?? null);
      operations.addEdge(
        createEdge(source.id, target.id, {
          sourceHandle: side(connection.sourceHandle, source, target),
          targetHandle: side(connection.targetHandle, target, source),
          style,
        }),
        { select: true },
      );
    },
    [canEdit, controller, operations, store],
  );

  const onConnectEnd = useCallback(
    (event: MouseEvent | TouchEvent, connection: FinalConnectionState) => {
      const root = rootRef.current;
      if (!editable || connection.isValid || !connection.fromNode || !root) return;
      const point = "changedTouches" in event ? event.changedTouches[0] : event;
      if (!point) return;
      const box = root.getBoundingClientRect();
      const inside =
        point.clientX >= box.left && point.clientX <= box.right && point.clientY >= box.top && point.clientY <= box.bottom;
      if (!inside) return;
      setMenu({
        kind: "connection",
        x: point.clientX,
        y: point.clientY,
        source: connection.fromNode.id,
        // From inside the element, the side facing the new element is chosen when it is placed.
        sourceHandle: connection.fromHandle?.id === BODY_HANDLE ? null : (connection.fromHandle?.id ?? null),
      });
    },
    [editable],
  );

  const onReconnect = useCallback(
    (old: ConnectorEdge, connection: FlowConnection) => {
      if (!canEdit || !store.getElement(connection.source) || !store.getElement(connection.target)) return;
      store.updateEdge(
        old.id,
        {
          source: connection.source,
          target: connection.target,
          sourceHandle: connection.sourceHandle ?? null,
          targetHandle: connection.targetHandle ?? null,
        },
        "edge",
      );
    },
    [canEdit, store],
  );

  const openMenu = useCallback((event: ReactMouseEvent | MouseEvent, kind: BoardMenuKind): boolean => {
    if (event.shiftKey || isField(event.target)) {
      setMenu(null);
      return false;
    }
    event.preventDefault();
    setMenu({ kind, x: event.clientX, y: event.clientY });
    return true;
  }, []);

  const flowHandlers = useMemo(() => {
    const hitAt = (event: { clientX: number; clientY: number }) => {
      const point = flow.screenToFlowPosition({ x: event.clientX, y: event.clientY });
      return topMostHit(store.query({ x: point.x, y: point.y, width: 0, height: 0 }, 1), point);
    };
    return {
      onReconnectStart: () => operations.beginInteraction(),
      onReconnectEnd: () => operations.endInteraction(),
      // Every step of a move, the view's own calls included (those announce no start).
      onMove: () => motion.start(),
      onMoveEnd: (_event, viewport) => {
        motion.end();
        controller.reportViewport(viewport);
      },
      onPaneClick: (event) => {
        const hit = far ? hitAt(event) : undefined;
        if (hit) operations.setSelection([hit.id]);
      },
      onSelectionStart: (event) => {
        band.current = far ? flow.screenToFlowPosition({ x: event.clientX, y: event.clientY }) : null;
      },
      onSelectionEnd: (event) => {
        const start = band.current;
        band.current = null;
        if (!start) return;
        const end = flow.screenToFlowPosition({ x: event.clientX, y: event.clientY });
        const box = {
          x: Math.min(start.x, end.x),
          y: Math.min(start.y, end.y),
          width: Math.abs(end.x - start.x),
          height: Math.abs(end.y - start.y),
        };
        operations.setSelection(store.query(box).map((element) => element.id));
      },
      onPaneContextMenu: (event) => {
        const hit = far && !event.shiftKey ? hitAt(event) : undefined;
        if (hit) {
          if (!controller.getSnapshot().selection.includes(hit.id)) operations.setSelection([hit.id]);
          openMenu(event, "element");
          return;
        }
        const hasSelection = controller.getSnapshot().selection.length > 0;
        if (!hasSelection && !event.shiftKey && !isField(event.target)) operations.setSelection([]);
        openMenu(event, hasSelection ? "element" : "pane");
      },
      onNodeContextMenu: (event, node) => {
        if (!event.shiftKey && !controller.getSnapshot().selection.includes(node.id)) operations.setSelection([node.id]);
        openMenu(event, "element");
      },
      onEdgeContextMenu: (event, edge) => {
        if (!event.shiftKey && !controller.getSnapshot().selection.includes(edge.id)) operations.setSelection([edge.id]);
        openMenu(event, "edge");
      },
      onSelectionContextMenu: (event) => {
        if (controller.getSnapshot().selection.length > 0) openMenu(event, "element");
      },
    } satisfies Partial<ReactFlowProps<ElementNode, ConnectorEdge>>;
  }, [far, flow, store, operations, controller, openMenu, motion]);

  const edgeActions: BoardEdgeActions = useMemo(
    () => ({
      beginPointDrag: () => operations.beginInteraction(),
      endPointDrag: () => operations.endInteraction(),
      updatePoints: (edgeId, points) => {
        if (controller.getSnapshot().readOnly) return;
        store.updateEdge(edgeId, { bendPoints: points.length > 0 ? points : null }, "edge");
      },
    }),
    [controller, operations, store],
  );

  const elementContext: BoardElementContextValue = useMemo(
    () => ({
      editingId: state.editingId,
      tool: state.tool,
      spacePan: state.spacePan,
      readOnly: state.readOnly,
      renderCard: props.renderCard,
      elementTypes,
      resolveImage: props.resolveImage,
      beginEdit: operations.beginEdit,
      endEdit: operations.endEdit,
      cancelEdit: operations.cancelEdit,
      takeTypedAhead: operations.takeTypedAhead,
      updateElementLive: operations.updateElementLive,
      updateCardData: operations.updateCardData,
      beginInteraction: operations.beginInteraction,
      endInteraction: operations.endInteraction,
      requestElementEdit: operations.requestElementEdit,
      canRequestElementEdit: props.onElementEditRequest !== undefined,
    }),
    [
      state.editingId,
      state.tool,
      state.spacePan,
      state.readOnly,
      props.renderCard,
      elementTypes,
      props.resolveImage,
      operations,
      props.onElementEditRequest,
    ],
  );

  const contextValue = useCallback(
    (of: typeof state): BoardContextValue => ({ ...of, ...operations, store, renderCard: props.renderCard, elementTypes }),
    [operations, store, props.renderCard, elementTypes],
  );
  // While elements are dragged, the board the context gives (to the chrome: bars, panels, outline) stays as the
  // drag found it, so a step renders and paints the canvas alone and no step walks the canvas's tree for readers:
  // the selection, tool and styles shown do not change under a move, and what the chrome shows of the moved
  // elements (their places in the outline, the sections' order) catches up on the drop. Otherwise it follows at
  // once, so a menu opened with a click shows the selection that click made.
  const shownState = dragStart ?? state;
  const boardValue = useMemo(() => contextValue(shownState), [contextValue, shownState]);

  // A focused element is framed once it is known.
  const framed = useRef<string | null>(null);
  useEffect(() => {
    const id = props.focusElementId;
    if (!id || framed.current === id) return;
    const element = store.getElement(id);
    if (!element) return;
    const root = rootRef.current;
    if (!root) return;
    framed.current = id;
    const area = freeArea({ width: root.clientWidth, height: root.clientHeight }, measuredTools(root));
    const { minZoom = 0.1, maxZoom = 4 } = navigationRef.current;
    void flow.setViewport(viewportInArea(widenBox(element, 28), area, minZoom, maxZoom, 0.02));
  }, [props.focusElementId, state.scene, store, flow]);

  const addFiles = (files: readonly File[]) =>
    addBoardFiles(files, {
      controller,
      messages,
      exportName: props.exportName,
      clipboard,
      confirmReplace: props.confirmReplace,
      progress: setProgress,
    });
  const hasFiles = (event: DragEvent) => carriesFiles(event.dataTransfer.types);

  const onKeyDownDemo = (event: ReactKeyboardEvent) => {
    if (!demo) return;
    const node = event.target instanceof Element ? event.target.closest<HTMLElement>(".react-flow__node") : null;
    if ((event.key === "Enter" || event.key === " ") && node?.dataset.id) {
      event.preventDefault();
      operations.setSelection([node.dataset.id]);
    } else if (event.key === "Escape") {
      operations.setSelection([]);
    }
  };

  const drawing = DRAWING_TOOLS.has(state.tool) && editable && !state.spacePan;
  const background = state.scene.background;
  const defaultBackground = background.toLowerCase() === DEFAULT_BACKGROUND;
  const gridColour = state.snapActive
    ? defaultBackground
      ? "var(--vb-grid-active)"
      : state.darkCanvas
        ? "rgba(255, 255, 255, 0.28)"
        : "rgba(92, 74, 140, 0.34)"
    : defaultBackground
      ? "var(--vb-grid)"
      : state.darkCanvas
        ? "rgba(255, 255, 255, 0.14)"
        : "rgba(92, 74, 140, 0.18)";
  const snapGrid = useMemo((): [number, number] => [state.snapGrid, state.snapGrid], [state.snapGrid]);
  const connectionStroke = strokeInk(state.edgeStyle.stroke, state.darkCanvas);
  const connectionWidth = Math.max(2, state.edgeStyle.strokeWidth);
  const connectionLineStyle = useMemo(
    () => ({ stroke: connectionStroke, strokeWidth: connectionWidth }),
    [connectionStroke, connectionWidth],
  );
  const panButtons = demo ? PAN_DEMO : state.spacePan || state.tool === "hand" ? PAN_ANY : PAN_MIDDLE_RIGHT;
  const nav = props.navigationBounds ?? {};
  const empty = state.scene.elements.length === 0 && state.scene.edges.length === 0;
  const interactive = !state.spacePan && state.tool !== "hand";
  const show = chromeVisibility({
    chrome: props.chrome,
    demo,
    readOnly: contentReadOnly,
    embedded: props.embedded === true,
    presenting,
  });
  const bounds = useCallback(() => rootRef.current?.getBoundingClientRect() ?? null, []);
  const closeMenu = useCallback(() => setMenu(null), []);
  // A host draws its board again on each change the board reports, a drag's every step among them, with its
  // options written anew: the chrome keeps them while they read the same. The host's menu actions are its own
  // callback while a menu is open, so the menu follows the host's changes; a stand-in that calls the latest one
  // otherwise.
  const chromeOptions = useSameChromeOptions(props.chrome);
  const hasMenuActions = props.getContextMenuActions !== undefined;
  const latestMenuActions = useMemo<GetContextMenuActions | undefined>(
    () => (hasMenuActions ? (context) => latest.current.getContextMenuActions?.(context) ?? [] : undefined),
    [hasMenuActions],
  );
  const getContextMenuActions = menu === null ? latestMenuActions : props.getContextMenuActions;
  const lastPress = useRef<Point | null>(null);
  const getLastPress = useCallback(() => lastPress.current, []);
  const focusBoard = useCallback(() => rootRef.current?.focus({ preventScroll: true }), []);

  return (
    <BoardStoreContext.Provider value={store}>
      <BoardLocaleContext.Provider value={props.locale ?? "pt-BR"}>
        <BoardMessagesContext.Provider value={messages}>
          <BoardContext.Provider value={boardValue}>
            <BoardSelectionContext.Provider value={operations.setSelection}>
              <BoardEdgeActionsContext.Provider value={edgeActions}>
                <BoardElementContext.Provider value={elementContext}>
                  <BoardLevelsContext.Provider value={levels}>
                    <div
                      ref={rootRef}
                      tabIndex={-1}
                      role="application"
                      aria-label={props.ariaLabel ?? messages.defaultAriaLabel}
                      className={`vb-board vb-theme-${props.theme ?? "light"} vb-tool-${state.tool}${state.spacePan ? " vb-space-pan" : ""}${props.className ? ` ${props.className}` : ""}`}
                      data-vindra-context-menu="own"
                      data-lod={levels.zoom}
                      data-text-lod={levels.text}
                      data-theme={props.theme ?? "light"}
                      data-dark-canvas={state.darkCanvas || undefined}
                      data-menu={menu?.kind}
                      style={{ ["--vb-canvas" as string]: defaultBackground ? "var(--vb-canvas-default)" : background }}
                      onPointerDown={(event) => {
                        const target = event.target instanceof Element ? event.target : null;
                        if (!event.defaultPrevented && !target?.closest(`${FIELD}, ${CONTROL}`)) {
                          rootRef.current?.focus({ preventScroll: true });
                        }
                        if (target?.closest(".react-flow__pane, .react-flow__node, .react-flow__edge, .vb-far-layer")) {
                          lastPress.current = flow.screenToFlowPosition({ x: event.clientX, y: event.clientY });
                        }
                      }}
                      onPointerMove={(event) => moveCursor(flow.screenToFlowPosition({ x: event.clientX, y: event.clientY }))}
                      onPointerLeave={() => moveCursor(null)}
                      onContextMenu={(event) => {
                        if (event.shiftKey || isField(event.target)) {
                          setMenu(null);
                          return;
                        }
                        if (!event.defaultPrevented) {
                          event.preventDefault();
                          setMenu(null);
                        }
                      }}
                      onKeyDown={(event) => {
                        onKeyDownDemo(event);
                        // Escape closes an open style panel before the board hears it.
                        if (
                          event.key === "Escape" &&
                          !event.defaultPrevented &&
                          state.stylePanel.open &&
                          show.stylePanel &&
                          !(
                            isField(event.target) && !(event.target instanceof Element && event.target.closest(".vb-style-panel"))
                          )
                        ) {
                          event.preventDefault();
                          controller.handle.closeStylePanel();
                        }
                      }}
                      onDragOver={(event) => {
                        if (!editable || !hasFiles(event)) return;
                        event.preventDefault();
                        event.dataTransfer.dropEffect = "copy";
                        setDropHint(true);
                      }}
                      onDragLeave={(event) => {
                        if (!(event.relatedTarget instanceof Node && event.currentTarget.contains(event.relatedTarget)))
                          setDropHint(false);
                      }}
                      onDrop={(event) => {
                        setDropHint(false);
                        if (!editable || !hasFiles(event)) return;
                        event.preventDefault();
                        void addFiles([...event.dataTransfer.files]);
                      }}
                    >
                      {far ? (
                        <FarLayer
                          store={store}
                          scene={state.scene}
                          selection={selection}
                          dark={state.darkCanvas}
                          showText={levels.text !== "far"}
                        />
                      ) : null}
                      <ReactFlow<ElementNode, ConnectorEdge>
                        aria-label={messages.canvasAriaLabel}
                        nodes={flowNodes}
                        edges={flowEdges}
                        nodeTypes={NODE_TYPES}
                        edgeTypes={EDGE_TYPES}
                        onlyRenderVisibleElements={props.onlyRenderVisibleElements ?? true}
                        onNodesChange={onNodesChange}
                        onEdgesChange={onEdgesChange}
                        onNodeDragStart={onNodeDragStart}
                        onNodeDrag={onNodeDrag}
                        onNodeDragStop={endDrag}
                        onConnect={onConnect}
                        onConnectEnd={onConnectEnd}
                        onReconnect={onReconnect}
                        {...flowHandlers}
                        connectionMode={ConnectionMode.Loose}
                        connectionLineType={
                          state.edgeStyle.curve === "bezier"
                            ? ConnectionLineType.Bezier
                            : state.edgeStyle.curve === "straight"
                              ? ConnectionLineType.Straight
                              : ConnectionLineType.SmoothStep
                        }
                        connectionLineStyle={connectionLineStyle}
                        connectionRadius={48}
                        reconnectRadius={18}
                        edgesReconnectable={editable}
                        defaultViewport={props.initialViewport}
                        minZoom={nav.minZoom ?? 0.1}
                        maxZoom={nav.maxZoom ?? 4}
                        translateExtent={nav.extent}
                        nodeExtent={nav.extent}
                        autoPanOnNodeDrag={!demo}
                        autoPanOnConnect={!demo}
                        autoPanOnNodeFocus={!demo}
                        disableKeyboardA11y={demo || presenting}
                        elevateNodesOnSelect={false}
                        elevateEdgesOnSelect={false}
                        snapToGrid={state.snapActive}
                        snapGrid={snapGrid}
                        deleteKeyCode={null}
                        panActivationKeyCode={null}
                        zoomOnDoubleClick={false}
                        zoomOnScroll={!presenting}
                        zoomOnPinch={!presenting}
                        panOnDrag={presenting ? false : panButtons}
                        selectionOnDrag={state.tool === "select" && !demo && !state.spacePan && !presenting}
                        selectionMode={SelectionMode.Partial}
                        nodesDraggable={(editable || demoEditable) && interactive && state.tool !== "arrow"}
                        nodesConnectable={editable && interactive}
                        elementsSelectable={interactive && !presenting}
                        proOptions={PRO_OPTIONS}
                      >
                        {state.showGrid && !presenting ? <GridLayer gap={state.snapGrid} size={1.3} color={gridColour} /> : null}
                        {props.presence && props.presence.length > 0 && !presenting ? (
                          <PresenceOverlay participants={props.presence} store={store} />
                        ) : null}
                      </ReactFlow>
                      {drawing ? <DrawingLayer /> : null}
                      {empty && props.emptyState ? <div className="vb-empty">{props.emptyState}</div> : null}
                      {show.embeddedHistory ? (
                        <div className="vb-history" role="group" aria-label={messages.historyAriaLabel}>
                          <button type="button" disabled={!state.canUndo} onClick={() => operations.undo()}>
                            {messages.undo}
                          </button>
                          <button type="button" disabled={!state.canRedo} onClick={() => operations.redo()}>
                            {messages.redo}
                          </button>
                        </div>
                      ) : null}
                      {dropHint ? (
                        <div className="vb-drop-hint" aria-live="polite">
                          <strong>{messages.dropzoneTitle}</strong>
                          <span>{messages.dropzoneHint}</span>
                        </div>
                      ) : null}
                      {progress ? (
                        <div className="vb-progress" role="status">
                          {progress}
                        </div>
                      ) : null}
                      <BoardToolbarActionsContext.Provider value={props.toolbarActions}>
                        <BoardChrome
                          handle={controller.handle}
                          chrome={chromeOptions}
                          demo={demo}
                          embedded={props.embedded === true}
                          tools={props.tools ?? BOARD_TOOLS}
                          getContextMenuActions={getContextMenuActions}
                          stylePanelTarget={props.stylePanelTarget}
                          outlineTarget={props.outlineTarget}
                          menu={menu}
                          onCloseMenu={closeMenu}
                          bounds={bounds}
                          exportName={props.exportName}
                          clipboard={clipboard}
                          confirmReplace={props.confirmReplace}
                          templates={props.templates}
                          lastPress={getLastPress}
                          focusBoard={focusBoard}
                          presenting={presenting}
                          onPresent={presentation.start}
                        />
                      </BoardToolbarActionsContext.Provider>
                      {presenting ? (
                        <Suspense fallback={null}>
                          <PresentationControls presentation={presentation} canReorder={!contentReadOnly} />
                        </Suspense>
                      ) : null}
                      <input
                        ref={fileInput}
                        type="file"
                        accept="image/*"
                        multiple
                        hidden
                        onChange={(event) => {
                          const files = [...(event.currentTarget.files ?? [])];
                          event.currentTarget.value = "";
                          void addFiles(files.filter(isImage));
                        }}
                      />
                    </div>
                  </BoardLevelsContext.Provider>
                </BoardElementContext.Provider>
              </BoardEdgeActionsContext.Provider>
            </BoardSelectionContext.Provider>
          </BoardContext.Provider>
        </BoardMessagesContext.Provider>
      </BoardLocaleContext.Provider>
    </BoardStoreContext.Provider>
  );
}
