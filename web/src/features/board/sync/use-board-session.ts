import { BoardSession, type ElementTypeRegistry } from "@vindra/board";
import { useEffect, useMemo, useSyncExternalStore } from "react";
import { openBoardRoom, translate, useAuth, useRoomAccess } from "../outside";
import { boardRepository } from "./repository";

/*
 * The open board of a screen or an embed: a session per document, account, mode and registry, started while
 * the host shows it. Real time is the board screen's; boards inside pages use the save loop.
 */

export interface BoardSessionTarget {
  workspaceId: string;
  documentId: string;
  generation: number;
  contentSchemaVersion: number;
  readOnly: boolean;
  /** True: real time (the board document screen); false: the save loop (boards embedded in pages). */
  realtime: boolean;
  /** The workspace's element types; the built-in ones when missing. Keep it stable. */
  registry?: ElementTypeRegistry;
}

export interface OpenBoard {
  /** Its state is read through `useBoardState`, from the store each component shows. */
  session: BoardSession;
  /** The session's headers are not ready yet: the room cannot open. */
  authPending: boolean;
}

interface StateSource<S> {
  subscribe(watcher: () => void): () => void;
  getSnapshot(): S;
}

/**
 * A board session's store, as the component shows it: the whole session, its `view` or its `saving`. With
 * `select`, the component renders again only when the part it picks changes (pick a value, not a new object).
 */
export function useBoardState<S>(source: StateSource<S>): S;
export function useBoardState<S, T>(source: StateSource<S>, select: (state: S) => T): T;
export function useBoardState<S, T>(source: StateSource<S>, select?: (state: S) => T): S | T {
  return useSyncExternalStore<S | T>(
    source.subscribe,
    select === undefined ? source.getSnapshot : () => select(source.getSnapshot()),
  );
}

export function useBoardSession(target: BoardSessionTarget): OpenBoard {
  const { workspaceId, documentId, generation, contentSchemaVersion, readOnly, realtime, registry } = target;
  const accountId = useAuth().user?.sub ?? "";
  const access = useRoomAccess(realtime);
  const user = access.user;
  const session = useSessionFor(
    () =>
      new BoardSession({
        key: { workspaceId, documentId, generation },
        accountId,
        readOnly,
        realtime,
        schemaVersion: contentSchemaVersion,
        repository: boardRepository(registry),
        ...(registry ? { registry } : {}),
        translate,
        ...(realtime && user !== null
          ? {
              openChannel: (lastSeq: number) =>
                openBoardRoom(
                  { workspaceId, id: documentId, generation, contentSchemaVersion },
                  readOnly ? "read" : "write",
                  user,
                  lastSeq,
                ),
            }
          : {}),
      }),
    [workspaceId, documentId, generation, contentSchemaVersion, accountId, readOnly, realtime, registry, user?.id, user?.name],
  );
  return { session, authPending: access.authPending };
}

/** One session per set of inputs, started while mounted and stopped when the inputs change or the host leaves. */
function useSessionFor(create: () => BoardSession, inputs: readonly unknown[]): BoardSession {
  // The session is made for its inputs and nothing else: `create` reads only them.
  const session = useMemo(create, inputs);
  useEffect(() => {
    session.start();
    return () => session.dispose();
  }, [session]);
  return session;
}
