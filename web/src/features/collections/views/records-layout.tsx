import type { CollectionField, CollectionRecord, CollectionViewConfig, CollectionViewState } from "../outside";
import { CollectionCalendar } from "../layouts/collection-calendar";
import { CollectionKanban } from "../layouts/collection-kanban";
import type { LayoutFlows } from "../layouts/use-layout-flows";
import type { FieldEditorTarget } from "../manage/field-form";
import { saveRecordCell, saveRecordTitle, type RecordWriteContext } from "../sync/record-writes";
import { CollectionTable } from "./collection-table";
import { dateFieldOf, groupFieldOf, toggleVisibleField } from "./view-rules";

export interface RecordsLayoutProps {
  view: CollectionViewState;
  /** The collection's active fields: the view's group and date fields are looked up among them. */
  active: readonly CollectionField[];
  /** The fields the view shows, in order. */
  shown: readonly CollectionField[];
  records: readonly CollectionRecord[];
  /** A page or a reload is on its way. */
  busy: boolean;
  appliedSearch: string;
  /** The collection's trash: shown as a table whatever the view's layout, its cells never written. */
  trash?: boolean;
  canEdit: boolean;
  canManage: boolean;
  /** The host's record creation (also the table's), and the kanban's and calendar's creations and moves. */
  flows: LayoutFlows;
  /** The record writes' collection, schema version and failure handling. */
  writeContext: RecordWriteContext;
  /** Saves these members of the view's configuration (the table header's hide and sort). */
  onSaveConfig: (config: Partial<CollectionViewConfig>) => void;
  openRecordId: string | null;
  onOpenRecord: (recordId: string) => void;
  /** Offers a record's own page from the table. */
  onOpenFull?: (record: CollectionRecord) => void;
  autoEditRecordId: string | null;
  onAutoEditHandled: () => void;
  onTrash: (record: CollectionRecord) => void;
  onRestore?: (record: CollectionRecord) => void;
  /** Offers the property editor from the table's header. */
  onEditProperty?: (target: FieldEditorTarget) => void;
}

/**
 * A view's records in its layout: the kanban by its select field, the month calendar by its date field, else
 * (no such field, or the trash) the table.
 */
export function RecordsLayout(props: RecordsLayoutProps) {
  const { view, active, writeContext, flows, onOpenRecord, onEditProperty } = props;
  const trash = props.trash ?? false;
  const groupField = trash || view.layout !== "kanban" ? undefined : groupFieldOf(view, active);
  const dateField = trash || view.layout !== "calendar" ? undefined : dateFieldOf(view, active);
  const open = (record: CollectionRecord) => onOpenRecord(record.id);

  if (groupField) {
    return (
      <CollectionKanban
        records={props.records}
        groupField={groupField}
        visibleFields={props.shown}
        canEdit={props.canEdit}
        movingRecordId={flows.movingRecordId}
        creating={flows.creating}
        onOpen={open}
        onMove={(record, value) => void flows.move(record, groupField.id, value)}
        onTrash={props.onTrash}
        onCreateInColumn={(key) => void flows.createWith(groupField.id, key)}
      />
    );
  }
  if (dateField) {
    return (
      <CollectionCalendar
        records={props.records}
        dateFieldId={dateField.id}
        dateFieldLabel={dateField.label}
        canEdit={props.canEdit}
        creating={flows.creating}
        onOpen={open}
        onCreateOnDate={(date) => void flows.createWith(dateField.id, date)}
      />
    );
  }
  return (
    <CollectionTable
      workspaceId={writeContext.workspaceId}
      fields={props.shown}
      records={props.records}
      canEdit={props.canEdit}
      canManage={props.canManage}
      trash={trash}
      sort={view.config.sort}
      appliedSearch={props.appliedSearch}
      filtered={(view.config.filter?.conditions.length ?? 0) > 0}
      busy={props.busy}
      creating={flows.creating}
      openRecordId={props.openRecordId}
      autoEditRecordId={props.autoEditRecordId}
      onSaveCell={(record, field, value, revision) =>
        trash ? Promise.resolve(false) : saveRecordCell(writeContext, record, field, value, revision)
      }
      onSaveTitle={(record, title, revision) =>
        trash ? Promise.resolve(false) : saveRecordTitle(writeContext, record, title, revision)
      }
      onOpen={open}
      onOpenFull={props.onOpenFull}
      onTrash={props.onTrash}
      onRestore={props.onRestore ?? ignoreRecord}
      onAutoEditHandled={props.onAutoEditHandled}
      onCreate={flows.createPlain}
      onAddField={onEditProperty && ((kind) => onEditProperty({ kind }))}
      onEditField={onEditProperty && ((field) => onEditProperty({ fieldId: field.id }))}
      onHideField={(field) => props.onSaveConfig({ visibleFieldIds: toggleVisibleField(view.config, active, field.id) })}
      onSortField={(field, direction) => props.onSaveConfig({ sort: { fieldId: field.id, direction } })}
    />
  );
}

const ignoreRecord = () => undefined;
