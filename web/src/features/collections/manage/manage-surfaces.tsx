import type { FieldEditorTarget } from "./field-form";
import { ArchivedFieldsSheet } from "./archived-fields-sheet";
import { CollectionCsvImportDialog } from "./csv-import-dialog";

/** The archived-properties sheet and the CSV import dialog of the collection screen's "Gerenciar" menu. */
export function CollectionManageSurfaces(props: {
  workspaceId: string;
  collectionId: string;
  surface: "archived" | "import" | null;
  canManage: boolean;
  onEditProperty: ((target: FieldEditorTarget) => void) | undefined;
  onClose: () => void;
}) {
  const { workspaceId, collectionId, onEditProperty } = props;
  return (
    <>
      {onEditProperty && (
        <ArchivedFieldsSheet
          workspaceId={workspaceId}
          collectionId={collectionId}
          open={props.surface === "archived"}
          canManage={props.canManage}
          onEdit={(field) => {
            props.onClose();
            onEditProperty({ fieldId: field.id });
          }}
          onClose={props.onClose}
        />
      )}
      <CollectionCsvImportDialog
        workspaceId={workspaceId}
        collectionId={collectionId}
        open={props.surface === "import"}
        onClose={props.onClose}
      />
    </>
  );
}
