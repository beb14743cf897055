import { lazy, Suspense } from "react";
import type { BoardCheckpointsSource, CheckpointsDialogProps } from "../screen/plugins";

// Loaded the first time it opens; the board stays on screen meanwhile.
const CheckpointsDialog = lazy(() => import("./checkpoints-dialog"));

/** The board screen's checkpoints dialog. */
export const BOARD_CHECKPOINTS: BoardCheckpointsSource = {
  Dialog: (props: CheckpointsDialogProps) => (
    <Suspense fallback={null}>
      <CheckpointsDialog {...props} />
    </Suspense>
  ),
};
