import type { CollectionSession, CollectionSessionState } from "../sync/collection-session";
import { RecordSidePanel } from "../record/record-surfaces";
import { TrashRecordDialog } from "./trash-record-dialog";

/** The record open in a session's side panel, and the question before one of its records goes to the trash. */
export function SessionRecordSurfaces(props: {
  session: CollectionSession;
  state: CollectionSessionState;
  collectionTitle: string;
  canEdit: boolean;
  canRestore: boolean;
}) {
  const { session, state, ...panel } = props;
  return (
    <>
      {state.openRecordId !== null && (
        <RecordSidePanel
          {...panel}
          key={state.openRecordId}
          workspaceId={session.workspaceId}
          collectionId={session.collectionId}
          recordId={state.openRecordId}
          onClose={() => session.openRecord(null)}
          onTrash={session.askTrash}
        />
      )}
      <TrashRecordDialog
        record={state.toTrash}
        onCancel={() => session.askTrash(null)}
        onConfirm={(record) => void session.confirmTrash(record)}
      />
    </>
  );
}
