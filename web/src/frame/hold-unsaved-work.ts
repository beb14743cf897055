import { useEffect, useLayoutEffect, useRef } from "react";
import { holdUnsavedWork, type SaveUnsaved } from "./unsaved-work";

/** Registers while `holding`, always calling the latest `save`. */
export function useHoldUnsavedWork(holding: boolean, save: SaveUnsaved): void {
  const latest = useRef(save);
  useLayoutEffect(() => {
    latest.current = save;
  });
  useEffect(() => (holding ? holdUnsavedWork(() => latest.current()) : undefined), [holding]);
}
