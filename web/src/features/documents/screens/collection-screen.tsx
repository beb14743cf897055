import { useState } from "react";
import { CollectionFieldEditor, CollectionPage, useCollectionPermissions, type FieldEditorTarget } from "../../collections";
import type { CollectionScreenProps } from "./props";

/* The collection screen of the document route, loaded with the route, with its property editor. */
export default function CollectionScreen(props: CollectionScreenProps) {
  const { workspaceId, document, readOnly } = props;
  const { canManage } = useCollectionPermissions(workspaceId, document.id, readOnly);
  const [editing, setEditing] = useState<FieldEditorTarget | null>(null);
  return (
    <>
      <CollectionPage
        workspaceId={workspaceId}
        document={document}
        readOnly={readOnly}
        onEditProperty={canManage ? setEditing : undefined}
      />
      {editing && (
        <CollectionFieldEditor
          workspaceId={workspaceId}
          collectionId={document.id}
          target={editing}
          open
          canManage={canManage}
          onClose={() => setEditing(null)}
        />
      )}
    </>
  );
}
