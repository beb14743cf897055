import { useLayoutEffect, useMemo, useRef, useState, type KeyboardEvent } from "react";
import { MIND_MAP_MESSAGES, type MindMapMessages } from "../controller/messages.ts";
import {
  addChild,
  addRootChild,
  addSibling,
  canAddChild,
  removeNode,
  setNodeText,
  setOrientation,
  toggleCollapse,
  type MindMapEdit,
} from "../mindmap/edit.ts";
import {
  branchColors,
  mindMapNodeColours,
  layoutMindMap,
  mindMapConnectorPath,
  mindMapConnectorStroke,
  type MindMapLayoutNode,
  type NodeSize,
} from "../mindmap/layout.ts";
import { countNodes, normalizeMindMap } from "../mindmap/normalize.ts";
import {
  MIND_MAP_LIMITS,
  MIND_MAP_NEW_NODE_TEXT,
  MIND_MAP_ROOT_TEXT,
  type MindMapData,
  type MindMapSide,
} from "../mindmap/types.ts";

export interface MindMapViewProps {
  data: unknown;
  onChange?: (data: MindMapData) => void;
  readOnly?: boolean;
  variant?: "page" | "board";
  dark?: boolean;
  className?: string;
  ariaLabel?: string;
  messages?: MindMapMessages;
  /** Offered in the page variant's header when given: removes the whole map from what holds it. */
  onDelete?: () => void;
}

const SCALE_FLOOR = { page: 0.85, board: 0.2 } as const;

/** Nodes in reading order: by centre y, then centre x. */
function visualOrder(nodes: readonly MindMapLayoutNode[]): MindMapLayoutNode[] {
  return [...nodes].sort((a, b) => a.centerY - b.centerY || a.centerX - b.centerX);
}

function sameSizes(a: ReadonlyMap<string, NodeSize>, b: ReadonlyMap<string, NodeSize>): boolean {
  if (a.size !== b.size) return false;
  for (const [id, size] of a) {
    const other = b.get(id);
    if (!other || Math.abs(other.width - size.width) > 0.5 || Math.abs(other.height - size.height) > 0.5) return false;
  }
  return true;
}

/** A mind map drawn as a tree of buttons over its connectors, edited with the keyboard and bubbles. */
export function MindMapView(props: MindMapViewProps) {
  const variant = props.variant ?? "page";
  const messages = props.messages ?? MIND_MAP_MESSAGES;
  const data = useMemo(() => normalizeMindMap(props.data), [props.data]);
  const editable = !props.readOnly && props.onChange !== undefined;
  const [sizes, setSizes] = useState<ReadonlyMap<string, NodeSize>>(new Map());
  const [box, setBox] = useState<{ width: number; height: number } | null>(null);
  const [selectedId, setSelectedId] = useState<string | null>(null);
  const [editingId, setEditingId] = useState<string | null>(null);
  const [hoverId, setHoverId] = useState<string | null>(null);
  const viewportRef = useRef<HTMLDivElement>(null);
  const nodeRefs = useRef(new Map<string, HTMLElement>());
  const focusAfter = useRef<string | null>(null);

  const layout = useMemo(() => layoutMindMap(data.root, { orientation: data.orientation, sizes }), [data, sizes]);
  const total = useMemo(() => countNodes(data.root), [data]);
  const order = useMemo(() => visualOrder(layout.nodes), [layout]);
  const byId = useMemo(() => new Map(layout.nodes.map((node) => [node.id, node])), [layout]);

  // Measured sizes replace the estimates; a stable map settles after one extra pass.
  useLayoutEffect(() => {
    const measured = new Map<string, NodeSize>();
    for (const [id, element] of nodeRefs.current) {
      if (!byId.has(id)) continue;
      // The edit field takes the node's laid-out size; measuring it would feed that size back.
      const kept = id === editingId ? sizes.get(id) : undefined;
      measured.set(id, kept ?? { width: element.offsetWidth, height: element.offsetHeight });
    }
    if (!sameSizes(measured, sizes)) setSizes(measured);
  }, [layout, byId, sizes, editingId]);

  useLayoutEffect(() => {
    const element = viewportRef.current;
    if (!element || typeof ResizeObserver === "undefined") return;
    const observer = new ResizeObserver(() => setBox({ width: element.clientWidth, height: element.clientHeight }));
    observer.observe(element);
    return () => observer.disconnect();
  }, []);

  useLayoutEffect(() => {
    const id = focusAfter.current;
    if (id === null) return;
    focusAfter.current = null;
    nodeRefs.current.get(id)?.focus({ preventScroll: true });
  });

  let scale = 1;
  if (box && box.width > 0) {
    scale = box.width / layout.width;
    if (variant === "board" && box.height > 0) scale = Math.min(scale, box.height / layout.height);
    scale = Math.min(1, Math.max(SCALE_FLOOR[variant], scale));
  }

  const apply = (edit: MindMapEdit, options: { edit?: boolean; focus?: boolean } = {}) => {
    if (!editable || edit.data === data) return;
    props.onChange?.(edit.data);
    if (edit.focusId) {
      setSelectedId(edit.focusId);
      if (options.edit) setEditingId(edit.focusId);
      else if (options.focus !== false) focusAfter.current = edit.focusId;
    }
  };

  const move = (id: string | undefined) => {
    if (!id) return;
    setSelectedId(id);
    nodeRefs.current.get(id)?.focus({ preventScroll: true });
  };

  const stepInOrder = (id: string, delta: number) => {
    const at = order.findIndex((node) => node.id === id);
    const next = order[(at + delta + order.length) % order.length];
    move(next?.id);
  };

  const firstChild = (node: MindMapLayoutNode, side?: MindMapSide) =>
    layout.nodes.find((entry) => entry.parentId === node.id && (side === undefined || entry.side === side));

  const onKeyDown = (event: KeyboardEvent<HTMLElement>, node: MindMapLayoutNode) => {
    if ((event.ctrlKey || event.metaKey) && !event.altKey && event.key.toLowerCase() === "a") {
      // Select-all on a node would select the page or board around the map, where the next key replaces it.
      event.preventDefault();
      event.stopPropagation();
      return;
    }
    if (event.ctrlKey || event.metaKey || event.altKey) return;
    const vertical = data.orientation === "vertical";
    const isRoot = node.parentId === null;
    let handled = true;
    switch (event.key) {
      case "ArrowDown":
        if (vertical) move(firstChild(node)?.id);
        else stepInOrder(node.id, 1);
        break;
      case "ArrowUp":
        if (vertical) move(node.parentId ?? undefined);
        else stepInOrder(node.id, -1);
        break;
      case "ArrowRight":
      case "ArrowLeft": {
        const towards: MindMapSide = event.key === "ArrowRight" ? "right" : "left";
        if (vertical) stepInOrder(node.id, towards === "right" ? 1 : -1);
        else if (isRoot) move((firstChild(node, towards) ?? firstChild(node))?.id);
        else if (node.side === towards) move(firstChild(node)?.id);
        else move(node.parentId ?? undefined);
        break;
      }
      case "Home":
        move(order[0]?.id);
        break;
      case "End":
        move(order[order.length - 1]?.id);
        break;
      case "Enter":
        if (!editable || event.repeat) break;
        apply(isRoot ? addChild(data, node.id) : addSibling(data, node.id), { edit: true });
        break;
      case "Tab":
        if (!editable || event.repeat) break;
        apply(addChild(data, node.id), { edit: true });
        break;
      case "F2":
        if (editable) setEditingId(node.id);
        break;
      case "Delete":
      case "Backspace":
        if (editable && !isRoot) apply(removeNode(data, node.id));
        break;
      case " ":
        if (editable && node.node.children.length > 0) apply(toggleCollapse(data, node.id));
        break;
      default:
        handled = false;
    }
    if (handled) {
      // Keys the map used never reach the board around it.
      event.preventDefault();
      event.stopPropagation();
    }
  };

  const commit = (id: string, text: string, refocus: boolean) => {
    setEditingId(null);
    const isRoot = id === data.root.id;
    const value = text.trim() === "" ? (isRoot ? MIND_MAP_ROOT_TEXT : MIND_MAP_NEW_NODE_TEXT) : text;
    apply(setNodeText(data, id, value), { focus: refocus });
    if (refocus) focusAfter.current = id;
  };

  const full = total >= MIND_MAP_LIMITS.maxNodes;
  const limitTitle = messages.branchLimitTitle(MIND_MAP_LIMITS.maxNodes, MIND_MAP_LIMITS.maxDepth);

  const bubbles = (node: MindMapLayoutNode) => {
    if (!editable || (hoverId !== node.id && selectedId !== node.id) || editingId === node.id) return null;
    const hasChildren = node.node.children.length > 0;
    const addDisabled = full || !canAddChild(data, node.id);
    const bubble = (key: string, label: string, className: string, onClick: () => void, disabled = false) => (
      <button
        key={key}
        type="button"
        className={`vb-mm-bubble ${className}`}
        aria-label={label}
        title={disabled ? limitTitle : label}
        disabled={disabled}
        tabIndex={-1}
        onPointerDown={(event) => event.stopPropagation()}
        onClick={(event) => {
          event.stopPropagation();
          onClick();
        }}
      >
        {className.includes("collapse") ? (node.node.collapsed ? "+" : "−") : "+"}
      </button>
    );
    const list = [];
    if (hasChildren) {
      list.push(
        bubble("collapse", node.node.collapsed ? messages.expandBranch : messages.collapseBranch, "vb-mm-collapse", () =>
          apply(toggleCollapse(data, node.id)),
        ),
      );
    }
    if (node.parentId === null && data.orientation === "horizontal") {
      list.push(
        bubble(
          "left",
          messages.addLeftBranch,
          "vb-mm-add-left",
          () => apply(addRootChild(data, "left"), { edit: true }),
          addDisabled,
        ),
      );
      list.push(
        bubble(
          "right",
          messages.addRightBranch,
          "vb-mm-add-right",
          () => apply(addRootChild(data, "right"), { edit: true }),
          addDisabled,
        ),
      );
    } else {
      list.push(
        bubble("add", messages.addBranch, "vb-mm-add", () => apply(addChild(data, node.id), { edit: true }), addDisabled),
      );
    }
    return list;
  };

  const current = byId.get(selectedId ?? "") ?? byId.get(data.root.id);
  const currentIsRoot = current?.parentId === null;
  const action = (label: string, title: string, short: string | null, onClick: () => void, disabled = false) => (
    <button
      type="button"
      className="vb-mm-action"
      aria-label={label}
      title={title}
      disabled={disabled}
      onClick={(event) => {
        event.stopPropagation();
        onClick();
      }}
    >
      {short ?? label}
    </button>
  );
  const header =
    variant === "page" ? (
      <div className="vb-mm-header">
        <span className="vb-mm-brand" aria-hidden="true">
          <svg viewBox="0 0 16 16" width="16" height="16">
            <circle cx="8" cy="8" r="2.6" fill="currentColor" />
            <path d="M8 8 L2.5 3.5 M8 8 L13.5 3.5 M8 8 L13.5 12.5" stroke="currentColor" strokeWidth="1.4" fill="none" />
            <circle cx="2.5" cy="3.5" r="1.6" fill="currentColor" />
            <circle cx="13.5" cy="3.5" r="1.6" fill="currentColor" />
            <circle cx="13.5" cy="12.5" r="1.6" fill="currentColor" />
          </svg>
        </span>
        <span className="vb-mm-title">{messages.title}</span>
        <span className="vb-mm-total">
          {total} {total === 1 ? messages.nodeSingular : messages.nodePlural}
        </span>
        {editable && current ? (
          <div className="vb-mm-actions" role="group" aria-label={messages.actionsAriaLabel}>
            {action(
              messages.addBranch,
              full || !canAddChild(data, current.id) ? limitTitle : messages.addBranchShortcut,
              messages.branchShort,
              () => apply(addChild(data, current.id), { edit: true }),
              full || !canAddChild(data, current.id),
            )}
            {action(
              messages.addSiblingShortcut,
              currentIsRoot || full ? messages.siblingLimitTitle(MIND_MAP_LIMITS.maxNodes) : messages.addSiblingShortcut,
              messages.siblingShort,
              () => apply(addSibling(data, current.id), { edit: true }),
              currentIsRoot || full,
            )}
            {action(messages.renameNode, messages.renameNodeShortcut, null, () => {
              setSelectedId(current.id);
              setEditingId(current.id);
            })}
            {data.orientation === "horizontal"
              ? action(messages.useVerticalLayout, messages.useVerticalLayout, null, () =>
                  apply(setOrientation(data, "vertical")),
                )
              : action(messages.useHorizontalLayout, messages.useHorizontalLayout, null, () =>
                  apply(setOrientation(data, "horizontal")),
                )}
            {current.node.collapsed
              ? action(
                  messages.expandBranch,
                  messages.expandBranchShortcut,
                  null,
                  () => apply(toggleCollapse(data, current.id)),
                  current.node.children.length === 0,
                )
              : action(
                  messages.collapseBranch,
                  messages.collapseBranchShortcut,
                  null,
                  () => apply(toggleCollapse(data, current.id)),
                  current.node.children.length === 0,
                )}
            {action(
              messages.removeNode,
              messages.removeNodeShortcut,
              null,
              () => apply(removeNode(data, current.id)),
              currentIsRoot,
            )}
            {props.onDelete ? (
              <button
                type="button"
                className="vb-mm-action vb-mm-delete"
                aria-label={messages.deleteMindMap}
                title={messages.deleteMindMap}
                onClick={(event) => {
                  event.stopPropagation();
                  props.onDelete?.();
                }}
              >
                {messages.deleteMindMap}
              </button>
            ) : null}
          </div>
        ) : null}
      </div>
    ) : null;
  const footer =
    variant === "page" && editable ? (
      <div className="vb-mm-footer" aria-hidden="true">
        {[messages.hintSibling, messages.hintBranch, messages.hintRename, messages.hintRemove, messages.hintCollapse].map(
          (hint) => (
            <span key={hint}>{hint}</span>
          ),
        )}
      </div>
    ) : null;

  const tree = (
    <div
      className={`vb-mindmap vb-mm-${variant}${props.dark ? " vb-mm-dark" : ""}${props.className ? ` ${props.className}` : ""}`}
      role="tree"
      aria-label={props.ariaLabel ?? messages.defaultAriaLabel}
      ref={viewportRef}
    >
      <div className="vb-mm-stage" style={{ width: layout.width * scale, height: layout.height * scale }}>
        <div className="vb-mm-canvas" style={{ width: layout.width, height: layout.height, transform: `scale(${scale})` }}>
          <svg className="vb-mm-lines" width={layout.width} height={layout.height} aria-hidden="true">
            {layout.connectors.map((connector) => {
              const stroke = mindMapConnectorStroke(connector.depth);
              const d = mindMapConnectorPath(connector, data.orientation);
              return (
                <g key={connector.id}>
                  <path d={d} className="vb-mm-halo" strokeWidth={stroke.haloWidth} opacity={stroke.haloOpacity} fill="none" />
                  <path
                    d={d}
                    stroke={connector.accent}
                    strokeWidth={stroke.width}
                    opacity={stroke.opacity}
                    fill="none"
                    strokeLinecap="round"
                    strokeLinejoin="round"
                  />
                </g>
              );
            })}
          </svg>
          {layout.nodes.map((node) => {
            const colours = branchColors(node.branchIndex, props.dark);
            const kind = node.depth === 0 ? "root" : node.depth === 1 ? "branch" : "leaf";
            const hasChildren = node.node.children.length > 0;
            const { ink, ground } = mindMapNodeColours(kind, node.branchIndex, props.dark === true);
            const style = {
              left: node.x,
              top: node.y,
              color: ink,
              background: ground,
              ...(kind === "branch" ? { borderColor: colours.accent } : {}),
            };
            const common = {
              ref: (element: HTMLElement | null) => {
                if (element) nodeRefs.current.set(node.id, element);
                else nodeRefs.current.delete(node.id);
              },
              style,
              className: `vb-mm-node vb-mm-${kind}${node.side === "left" ? " vb-mm-left" : ""}${selectedId === node.id ? " vb-mm-selected" : ""} nodrag nopan`,
              "data-node-id": node.id,
            };
            return (
              <div
                key={node.id}
                onPointerEnter={() => setHoverId(node.id)}
                onPointerLeave={() => setHoverId((id) => (id === node.id ? null : id))}
              >
                {editingId === node.id ? (
                  <input
                    {...common}
                    style={{ ...style, width: node.width, height: node.height }}
                    autoFocus
                    maxLength={MIND_MAP_LIMITS.maxTextLength}
                    aria-label={messages.branchTextAriaLabel}
                    defaultValue={node.node.text}
                    onFocus={(event) => event.currentTarget.select()}
                    onKeyDown={(event) => {
                      event.stopPropagation();
                      if (event.key === "Enter") {
                        event.preventDefault();
                        commit(node.id, event.currentTarget.value, true);
                      } else if (event.key === "Escape") {
                        event.preventDefault();
                        setEditingId(null);
                        focusAfter.current = node.id;
                      }
                    }}
                    onBlur={(event) => {
                      if (editingId === node.id) commit(node.id, event.currentTarget.value, false);
                    }}
                  />
                ) : (
                  <button
                    {...common}
                    type="button"
                    role="treeitem"
                    aria-level={node.depth + 1}
                    aria-expanded={hasChildren ? !node.node.collapsed : undefined}
                    aria-selected={selectedId === node.id}
                    tabIndex={selectedId === node.id || (selectedId === null && node.depth === 0) ? 0 : -1}
                    onFocus={() => setSelectedId(node.id)}
                    onClick={() => move(node.id)}
                    onKeyDown={(event) => onKeyDown(event, node)}
                    onDoubleClick={(event) => {
                      event.stopPropagation();
                      if (editable) setEditingId(node.id);
                    }}
                  >
                    {kind === "leaf" ? <span className="vb-mm-dot" style={{ background: colours.accent }} /> : null}
                    <span className="vb-mm-text">{node.node.text || messages.untitled}</span>
                    {node.node.collapsed && node.descendantCount > 0 ? (
                      <span className="vb-mm-count" aria-label={messages.collapsedCount(node.descendantCount)}>
                        {node.descendantCount}
                      </span>
                    ) : null}
                  </button>
                )}
                <div className="vb-mm-bubbles" style={{ left: node.x, top: node.y, width: node.width, height: node.height }}>
                  {bubbles(node)}
                </div>
              </div>
            );
          })}
        </div>
      </div>
    </div>
  );
  if (variant === "board") return tree;
  return (
    <div className={`vb-mm-block${props.dark ? " vb-mm-dark" : ""}`}>
      {header}
      {tree}
      {footer}
    </div>
  );
}
