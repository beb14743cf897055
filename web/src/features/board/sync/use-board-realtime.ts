import {
  createEmptyScene,
  newMessageId,
  OpsOutbox,
  opsFromChanges,
  RealtimeBoardView,
  type BoardOp,
  type Point,
} from "@vindra/board";
import { useCallback, useEffect, useMemo, useRef, useState } from "react";
import { BOARD_SELECTION_MAX, useCollaboration, type PresenceParticipant } from "../outside";
import { catchupOps, codecFor, dueSnapshot, peerOps } from "./realtime-events";
import type { BoardPresenceParticipant, BoardRealtime, BoardRealtimeOptions } from "./types";

const participant = (entry: PresenceParticipant): BoardPresenceParticipant => ({
  id: String(entry.clientId),
  clientId: entry.clientId,
  userId: entry.userId,
  name: entry.name,
  color: entry.color,
  cursor: entry.cursor ?? null,
  selection: entry.selection ?? [],
  editingId: entry.editingId ?? null,
});

interface Session {
  outbox: OpsOutbox;
  view: RealtimeBoardView;
  /** Whether the view's base is the loaded scene: only then may it become a snapshot. */
  based: boolean;
  /** The sequence of the last snapshot sent, so it is sent once while its acknowledgement is on the way. */
  snapshotSent: number;
}

/** The board's side of its collaboration channel: outgoing operations, incoming ones, snapshots and presence. */
export function useBoardRealtime(options: BoardRealtimeOptions): BoardRealtime {
  const { doc, readOnly, initialLastSeq, registry } = options;
  const room = useCollaboration(
    { workspaceId: doc.workspaceId, id: doc.id, generation: doc.generation, contentSchemaVersion: doc.contentSchemaVersion },
    readOnly ? "read" : "write",
    options.enabled ?? true,
    { kind: "board", initialLastSeq },
  );
  const provider = room.client;
  const callbacks = useRef(options);
  callbacks.current = options;
  const session = useRef<Session | null>(null);
  const presence = useRef<{ cursor: Point | null; selection: string[] }>({ cursor: null, selection: [] });
  const [queued, setQueued] = useState(0);
  const codec = useMemo(() => codecFor(registry), [registry]);

  useEffect(() => {
    if (provider === null) return;
    const initialScene = callbacks.current.initialScene ?? null;
    const view = new RealtimeBoardView(initialScene ?? createEmptyScene(), initialLastSeq, registry ? { registry } : {});
    const outbox = new OpsOutbox({
      send: (messageId, ops) => {
        view.sentMessage(messageId, ops);
        provider.sendBoardOps(messageId, ops);
      },
      onFlush: () => setQueued(0),
    });
    const current: Session = { outbox, view, based: initialScene !== null, snapshotSent: -1 };
    session.current = current;
    const show = (ops: BoardOp[]) => {
      if (ops.length > 0) callbacks.current.onRemoteOps(ops);
    };
    // Whether the last acknowledgement was of a message this view sent (a restored one is replayed instead).
    let ackKnown = true;
    const offs = [
      provider.on("boardOps", (event) => {
        if (event.replay && ackKnown) return;
        show(view.remote(peerOps(event.ops, registry), provider.lastSeq ?? 0, outbox.queued));
      }),
      provider.on("boardAck", (event) => {
        ackKnown = view.acknowledged(event.messageId, event.lastSeq, event.duplicate);
      }),
      provider.on("boardCatchup", (event) => {
        show(view.remote(catchupOps(codec, event.updates), event.lastSeq, outbox.queued));
      }),
      provider.on("boardStale", () => callbacks.current.onStale()),
    ];
    const hidden = () => {
      if (window.document.visibilityState === "hidden") outbox.flush();
    };
    const pagehide = () => outbox.flush();
    window.addEventListener("pagehide", pagehide);
    window.document.addEventListener("visibilitychange", hidden);
    return () => {
      for (const off of offs) off();
      window.removeEventListener("pagehide", pagehide);
      window.document.removeEventListener("visibilitychange", hidden);
      outbox.dispose();
      if (session.current === current) session.current = null;
      setQueued(0);
    };
  }, [provider, initialLastSeq, registry, codec]);

  const sendTransaction = useCallback<BoardRealtime["sendTransaction"]>(
    (event) => {
      const active = session.current;
      if (provider === null || active === null || readOnly || event.reason === "remote" || event.reason === "init") return;
      const ops = opsFromChanges(event.changes);
      if (ops.length === 0) return;
      active.outbox.enqueue(ops);
      setQueued(active.outbox.pendingOps);
    },
    [provider, readOnly],
  );

  const onCursorMove = useCallback<BoardRealtime["onCursorMove"]>(
    (point) => {
      presence.current.cursor = point === null ? null : { x: point.x, y: point.y };
      provider?.updateBoardPresence({ ...presence.current });
    },
    [provider],
  );

  const onSelectionChange = useCallback<BoardRealtime["onSelectionChange"]>(
    (ids) => {
      presence.current.selection = ids.slice(0, BOARD_SELECTION_MAX);
      provider?.updateBoardPresence({ ...presence.current });
    },
    [provider],
  );

  const maybeSnapshot = useCallback<BoardRealtime["maybeSnapshot"]>(
    (scene) => {
      const active = session.current;
      if (provider === null || active === null || readOnly) return;
      active.outbox.flush();
      if (provider.pendingCount > 0) return;
      const lastSeq = provider.lastSeq ?? 0;
      // Only the scene as the service ordered it, complete to lastSeq, may become the base of later loads.
      if (active.view.hasUnconfirmed || active.view.confirmedSeq !== lastSeq) return;
      if (!active.based) {
        // With nothing pending the board shows exactly the service's scene: from here on it is the base.
        active.view.adopt(scene);
        active.based = true;
      }
      if (active.snapshotSent === lastSeq) return;
      const key = { workspaceId: doc.workspaceId, documentId: doc.id, generation: doc.generation };
      const data = dueSnapshot(codec, key, active.view.confirmed, {
        lastSeq,
        snapshotSeq: provider.snapshotSeq ?? 0,
        schemaVersion: doc.contentSchemaVersion,
      });
      if (data === null) return;
      active.snapshotSent = lastSeq;
      provider.sendBoardSnapshot(newMessageId(), lastSeq, data);
    },
    [provider, readOnly, codec, doc.workspaceId, doc.id, doc.generation, doc.contentSchemaVersion],
  );

  const waitForIdle = useCallback(async () => {
    session.current?.outbox.flush();
    if (provider !== null) await provider.waitForIdle();
  }, [provider]);

  return {
    enabled: room.enabled,
    authPending: room.authPending,
    provider,
    status: room.status,
    error: room.error,
    synced: room.synced,
    pending: room.pending + queued,
    presence: useMemo(() => room.presence.map(participant), [room.presence]),
    sendTransaction,
    onCursorMove,
    onSelectionChange,
    maybeSnapshot,
    waitForIdle,
  };
}
