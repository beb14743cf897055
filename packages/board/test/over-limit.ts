// A board's log that adds one element more than a board may show, then removes ten: the scene shows 19,990
// elements and leaves out the last one added.
import { BOARD_SCENE_LIMITS } from "@vindra/contract";
import { createShapeElement, type BoardOp } from "../src/index.ts";

export function addsPastTheLimitThenRemovals(): BoardOp[] {
  const adds: BoardOp[] = Array.from({ length: BOARD_SCENE_LIMITS.elements + 1 }, (_, n) => ({
    opId: `op_${n}`,
    type: "element.add",
    element: { ...createShapeElement("rectangle"), id: `el_${n}` },
  }));
  const removes: BoardOp[] = Array.from({ length: 10 }, (_, n) => ({
    opId: `rm_${n}`,
    type: "element.remove",
    elementId: `el_${n}`,
  }));
  return [...adds, ...removes];
}
