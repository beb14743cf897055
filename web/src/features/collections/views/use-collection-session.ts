import { useQueryClient } from "@tanstack/react-query";
import { useMemo, useSyncExternalStore } from "react";
import { useLayoutFlows } from "../layouts/use-layout-flows";
import { CollectionSession } from "../sync/collection-session";
import type { RecordsLayoutProps } from "./records-layout";

/**
 * A surface's hold on its open collection: the session for the collection shown, its state, and what the
 * records layout takes of it. The host configures the session at every drawing, before anything can write.
 */
export function useCollectionSession(workspaceId: string, collectionId: string) {
  const client = useQueryClient();
  const session = useMemo(() => new CollectionSession(client, workspaceId, collectionId), [client, workspaceId, collectionId]);
  const state = useSyncExternalStore(session.subscribe, session.getState);
  const flows = useLayoutFlows({ ...session.layoutFlowOptions, creating: state.creating });
  const layout = {
    flows,
    writeContext: session.writeContext,
    openRecordId: state.openRecordId,
    onOpenRecord: session.openRecord,
    autoEditRecordId: state.autoEditRecordId,
    onAutoEditHandled: session.autoEditHandled,
    onTrash: session.askTrash,
  } satisfies Partial<RecordsLayoutProps>;
  return { session, state, layout };
}
