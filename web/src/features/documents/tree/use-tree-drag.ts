import { PointerSensor, useSensor, useSensors, type DragEndEvent, type DragMoveEvent, type DragStartEvent } from "@dnd-kit/core";
import { useLayoutEffect, useMemo, useRef, useState } from "react";
import type { DocumentMetadata } from "@vindra/contract";
import { dropPlan, type DropZone, dropZoneAt, type Position, type Section } from "@vindra/contract/hierarchy";
import type { DocumentRow } from "./tree-row";

/** One object for the tree's lifetime: new sensor options would make every row draw again. */
const POINTER_OPTIONS = { activationConstraint: { distance: 4 } };

export interface TreeDragInput {
  documents: readonly DocumentMetadata[];
  move: (id: string, parentId: string | null, position: Position | null, section?: Section) => void;
  expandRow: (id: string) => void;
  expandSection: (section: Section) => void;
  /** A drag starts on a row. */
  started: (id: string) => void;
}

export interface TreeDrag {
  /** The row being dragged. */
  draggingId: string | null;
  /** The row under the pointer while a drag is under way. */
  overId: string | null;
  /** Where a drop would land, shown on the row under the pointer. */
  hint: { id: string; zone: DropZone } | null;
  /** A drag has just ended: the click that ends it must not open the document. */
  justEnded: () => boolean;
  sensors: ReturnType<typeof useSensors>;
  /** The drag context's handlers; one object for the tree's lifetime. */
  handlers: {
    onDragStart: (event: DragStartEvent) => void;
    onDragMove: (event: DragMoveEvent) => void;
    onDragEnd: (event: DragEndEvent) => void;
    onDragCancel: () => void;
  };
}

/** Dragging rows: the drop hint under the pointer and the move a drop makes, on a row or on a section. */
export function useTreeDrag(input: TreeDragInput): TreeDrag {
  const [draggingId, setDraggingId] = useState<string | null>(null);
  const [overId, setOverId] = useState<string | null>(null);
  const [hint, setHint] = useState<{ id: string; zone: DropZone } | null>(null);
  const ended = useRef(false);
  const pointerY = useRef<number | null>(null);
  const sensors = useSensors(useSensor(PointerSensor, POINTER_OPTIONS));

  const latest = useRef(input);
  useLayoutEffect(() => {
    latest.current = input;
  });

  const handlers = useMemo(() => {
    const planFor = (event: DragMoveEvent) => {
      const { active, over } = event;
      const source = active.data.current?.row as DocumentRow | undefined;
      const target = over?.data.current?.row as DocumentRow | undefined;
      if (!source || !target || !over || target.id === source.id) return null;
      // The pointer itself: the drag's delta also counts what the tree scrolled under it.
      const pointer = pointerY.current ?? (event.activatorEvent as PointerEvent).clientY + event.delta.y;
      const fraction = over.rect.height > 0 ? (pointer - over.rect.top) / over.rect.height : null;
      const zone = dropZoneAt(fraction);
      const plan = dropPlan(latest.current.documents, source.id, target, zone);
      return plan ? { source, target, zone, plan } : null;
    };

    // The drop the hint shows. A drop lands there: the row's rect read at the end of the drag can be older or
    // newer than a scroll the tree made under a still pointer, and would put the row before or after instead.
    let shown: ReturnType<typeof planFor> = null;

    const followPointer = (event: globalThis.PointerEvent) => {
      pointerY.current = event.clientY;
    };

    const finish = () => {
      window.removeEventListener("pointermove", followPointer, true);
      pointerY.current = null;
      shown = null;
      setOverId(null);
      setHint(null);
      ended.current = true;
      window.setTimeout(() => {
        setDraggingId(null);
        ended.current = false;
      }, 0);
    };

    return {
      onDragStart: (event: DragStartEvent) => {
        const id = String(event.active.id);
        window.addEventListener("pointermove", followPointer, true);
        setDraggingId(id);
        setOverId(null);
        setHint(null);
        latest.current.started(id);
      },
      onDragMove: (event: DragMoveEvent) => {
        const found = planFor(event);
        shown = found;
        setOverId(event.over ? String(event.over.id) : null);
        setHint((current) => {
          if (!found) return current === null ? current : null;
          return current?.id === found.target.id && current.zone === found.zone
            ? current
            : { id: found.target.id, zone: found.zone };
        });
      },
      onDragEnd: (event: DragEndEvent) => {
        const { move, expandRow, expandSection } = latest.current;
        const source = event.active.data.current?.row as DocumentRow | undefined;
        const overData = event.over?.data.current;
        if (source && overData?.type === "section") {
          const section = overData.section as Section;
          expandSection(section);
          move(source.id, null, null, section !== source.section ? section : undefined);
        } else if (source) {
          const found = shown !== null && shown.target.id === event.over?.id ? shown : planFor(event);
          if (found) {
            const targetSection = found.target.section !== source.section ? found.target.section : undefined;
            move(source.id, found.plan.parentId, found.plan.position, targetSection);
            if (found.zone === "inside") expandRow(found.target.id);
          }
        }
        finish();
      },
      onDragCancel: finish,
    };
  }, []);

  const justEnded = useMemo(() => () => ended.current, []);
  return { draggingId, overId, hint, justEnded, sensors, handlers };
}
