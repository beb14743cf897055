import { BoardSession, type BoardSessionState, type ElementTypeRegistry } from "@vindra/board";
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
  session: BoardSession;
  state: BoardSessionState;
  /** The session's headers are not ready yet: the room cannot open. */
  authPending: boolean;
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
  const state = useSyncExternalStore(session.subscribe, session.getSnapshot);
  return { session, state, authPending: access.authPending };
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
