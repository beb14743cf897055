import { Handle, NodeResizer, Position, type NodeProps } from "@xyflow/react";
import { memo } from "react";
import type { BoardElement } from "../scene/types.ts";
import { useBoardElementContext, useBoardMessages } from "./context.tsx";
import { ElementContent, LockBadge } from "./element-content.tsx";
import type { ElementNode } from "./mapping.ts";

const ACCENT = "#6f5bd0";
const ACCENT_DARK = "#a596f5";
/** The handle that covers the whole element, live with the connector tool; connections name a side instead. */
export const BODY_HANDLE = "body";

const HANDLE_SIDES = [
  ["top", Position.Top],
  ["right", Position.Right],
  ["bottom", Position.Bottom],
  ["left", Position.Left],
] as const;

const EDITABLE_TEXT = new Set(["text", "note", "rectangle", "ellipse", "diamond", "frame"]);

/** Whether two records differ only in their position, which the node's box carries, not its drawing. */
function sameButPosition(a: BoardElement, b: BoardElement): boolean {
  if (a === b) return true;
  const keys = Object.keys(a) as (keyof BoardElement)[];
  if (keys.length !== Object.keys(b).length) return false;
  return keys.every((key) => key === "x" || key === "y" || a[key] === b[key]);
}

type BodyProps = { data: ElementNode["data"]; selected: boolean };

/** One element on the canvas: its drawing, its handles, its resizer and its lock badge. */
export const ElementNodeView = memo(function ElementNodeView(props: NodeProps<ElementNode>) {
  return <ElementBody data={props.data} selected={props.selected} />;
});

// Moving an element re-renders nothing inside its node: only the node's box moves.
const ElementBody = memo(
  function ElementBody(props: BodyProps) {
    return <ElementFrame {...props} />;
  },
  (a, b) =>
    a.selected === b.selected &&
    a.data.darkCanvas === b.data.darkCanvas &&
    a.data.sectionTarget === b.data.sectionTarget &&
    sameButPosition(a.data.element, b.data.element),
);

function ElementFrame(props: BodyProps) {
  const ctx = useBoardElementContext();
  const messages = useBoardMessages();
  const { element, darkCanvas, sectionTarget } = props.data;
  const editing = ctx.editingId === element.id;
  const editable = !ctx.readOnly;
  const connectable = editable && !element.locked;
  const resizable =
    props.selected && !element.locked && ctx.tool === "select" && !ctx.spacePan && editable && element.type !== "pen";
  const onDoubleClick = () => {
    if (element.type === "custom") {
      if (editable) ctx.requestElementEdit(element.id);
    } else if (EDITABLE_TEXT.has(element.type)) {
      ctx.beginEdit(element.id);
    }
  };
  return (
    <div
      className={`vb-node vb-${element.type}${props.selected ? " vb-selected" : ""}${element.locked ? " vb-locked" : ""}`}
      data-element-id={element.id}
      data-element-type={element.type}
      onDoubleClick={onDoubleClick}
    >
      <NodeResizer
        isVisible={resizable}
        minWidth={40}
        minHeight={32}
        color={darkCanvas ? ACCENT_DARK : ACCENT}
        onResizeStart={() => ctx.beginInteraction()}
        onResizeEnd={() => ctx.endInteraction()}
      />
      <div className="vb-content" style={{ opacity: element.style.opacity }}>
        <ElementContent element={element} dark={darkCanvas} editing={editing} selected={props.selected} target={sectionTarget} />
      </div>
      {element.locked ? <LockBadge label={messages.elementLocked} /> : null}
      {HANDLE_SIDES.map(([id, position]) => (
        <Handle key={id} id={id} type="source" position={position} isConnectable={connectable} className="vb-handle" />
      ))}
      {/* After the sides: a connector without a handle is drawn from the first one. */}
      <Handle id={BODY_HANDLE} type="source" position={Position.Top} isConnectable={connectable} className="vb-body-handle" />
    </div>
  );
}
