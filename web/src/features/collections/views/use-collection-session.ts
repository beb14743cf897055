import { useQueryClient } from "@tanstack/react-query";
import { useMemo, useSyncExternalStore } from "react";
import type { CollectionField, CollectionViewState } from "../outside";
import { useLayoutFlows } from "../layouts/use-layout-flows";
import { CollectionSession } from "../sync/collection-session";
import type { RecordsLayoutProps } from "./records-layout";
import { activeFields, visibleFields } from "./view-rules";

export interface CollectionSurface {
  workspaceId: string;
  collectionId: string;
  /** The collection's fields as last read; none while its detail loads. */
  fields: readonly CollectionField[] | undefined;
  /** The view shown; none while the detail loads or when it is gone. */
  view: CollectionViewState | undefined;
  canEdit: boolean;
  canManage: boolean;
}

/**
 * A surface's hold on its open collection: the session for the collection shown, its state, the view's fields,
 * and what the records layout and view tools take of them. The host configures the session at every drawing,
 * before anything can write.
 */
export function useCollectionSession(surface: CollectionSurface) {
  const { workspaceId, collectionId, fields, view, canEdit, canManage } = surface;
  const client = useQueryClient();
  const session = useMemo(() => new CollectionSession(client, workspaceId, collectionId), [client, workspaceId, collectionId]);
  const state = useSyncExternalStore(session.subscribe, session.getState);
  const flows = useLayoutFlows({ ...session.layoutFlowOptions, creating: state.creating });
  const active = useMemo(() => activeFields(fields ?? []), [fields]);
  // Kept while the view and fields are unchanged, so a records reload redraws only the cards that changed.
  const shown = useMemo(() => (view ? visibleFields(view, active) : []), [view, active]);
  const layout = {
    active,
    shown,
    canEdit,
    canManage,
    flows,
    writeContext: session.writeContext,
    openRecordId: state.openRecordId,
    onOpenRecord: session.openRecord,
    autoEditRecordId: state.autoEditRecordId,
    onAutoEditHandled: session.autoEditHandled,
    onTrash: session.askTrash,
  } satisfies Partial<RecordsLayoutProps>;
  const viewTools = { workspaceId, collectionId, fields: active };
  return {
    session,
    state,
    active,
    shown,
    conditions: view?.config.filter?.conditions.length ?? 0,
    layout,
    viewTools,
  };
}
