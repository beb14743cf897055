// What the board screen shows of how its work stands: the save badge, the presence badge's unsaved mark, the
// sync banner and the checkpoints dialog's readiness. Each reads the session's `saving` store itself, so a drag,
// which changes it at every step, renders these and not the screen.
import type { BoardPeer, BoardSavingState, BoardSession } from "@vindra/board";
import type { ReactNode } from "react";
import { useTranslate } from "../../../i18n";
import { PresenceBadge } from "../../collaboration";
import { useBoardState } from "../sync/use-board-session";
import { SyncBanner, type SyncBannerProps } from "./banners";
import type { CheckpointsDialogProps } from "./plugins";
import { boardIndicator, indicatorText, syncBanner, type BoardIndicator } from "./state";

const statusOf = (saving: BoardSavingState) => saving.live?.status ?? "idle";

/** The indicator of a loaded board as its work stands now. */
export function savedIndicator(saving: BoardSavingState, recoveryRequired: boolean): BoardIndicator {
  return boardIndicator({
    loading: false,
    realtimeStatus: statusOf(saving),
    pending: saving.live?.pending ?? 0,
    recoveryRequired,
  });
}

export function SaveBadge({ session, recoveryRequired }: { session: BoardSession; recoveryRequired: boolean }) {
  const tr = useTranslate();
  const indicator = useBoardState(session.saving, (saving) => savedIndicator(saving, recoveryRequired));
  return (
    <div
      role="status"
      className={`vd-board-state vd-board-state--${indicator} pointer-events-none absolute right-3 bottom-[var(--vd-feedback-clearance)] z-20 rounded-full bg-background/90 px-2 py-0.5 text-xs text-muted-foreground shadow-sm`}
    >
      {tr(indicatorText(indicator, recoveryRequired))}
    </div>
  );
}

export function BoardPresenceBadge({ session, people }: { session: BoardSession; people: readonly BoardPeer[] }) {
  const status = useBoardState(session.saving, statusOf);
  const unsaved = useBoardState(session.saving, (saving) => (saving.live?.pending ?? 0) > 0);
  return <PresenceBadge participants={people} status={status} unsaved={unsaved} compact />;
}

/** The sync banner when the room has something to say; `retry` is given the room's status at the press. */
export function BoardSyncBanner(
  props: Omit<SyncBannerProps, "title" | "text" | "retry"> & {
    session: BoardSession;
    recoveryRequired: boolean;
    retry: (status: string) => void;
  },
) {
  const { session, recoveryRequired, retry, ...actions } = props;
  const status = useBoardState(session.saving, statusOf);
  const error = useBoardState(session.saving, (saving) => saving.live?.error ?? null);
  const banner = syncBanner({ realtimeStatus: status, realtimeError: error, recoveryRequired });
  if (!banner) return null;
  return <SyncBanner title={banner.title} text={banner.text} retry={() => retry(status)} {...actions} />;
}

/** The host's checkpoints dialog, told whether the board is saved as it changes. */
export function BoardCheckpoints(
  props: Omit<CheckpointsDialogProps, "indicator"> & {
    Dialog: (props: CheckpointsDialogProps) => ReactNode;
    session: BoardSession;
    recoveryRequired: boolean;
  },
) {
  const { Dialog, session, recoveryRequired, ...dialog } = props;
  const indicator = useBoardState(session.saving, (saving) => savedIndicator(saving, recoveryRequired));
  return <Dialog {...dialog} indicator={indicator} />;
}
