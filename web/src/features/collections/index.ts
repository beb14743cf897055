/* Collections: the collection screen with its kanban and calendar, the record detail, the property editor and CSV import, and the collection embeds of pages and boards, over the model every collection surface shares, record writes, the change-events poll and presence. */
export { formatCollectionDate, parseCollectionDate, toCollectionDate } from "./model/dates";
export { fieldKindLabel, filterOperatorLabel, formatCellValue, optionBadgeTone, optionColorLabel } from "./model/display";
export { fieldKindIcon } from "./model/field-icons";
export { FILTER_VALUE_MESSAGES, filterConditionValue, filterNumber, type FilterValue } from "./model/filters";
export {
  COLLECTION_EVENTS_POLL_MS,
  CollectionEventsWatch,
  watchCollectionEvents,
  type CollectionEventsOptions,
  type CollectionSyncStatus,
} from "./sync/events-watch";
export { exportCollectionCsv } from "./sync/export-csv";
export {
  announceCollectionPresence,
  collectionParticipants,
  collectionPresenceColour,
  collectionPresenceStatus,
  COLLECTION_PRESENCE_ANNOUNCE_MS,
  type CollectionPresenceStatus,
} from "./sync/presence";
export { saveRecordCell, saveRecordTitle, type RecordWriteContext } from "./sync/record-writes";
export { CollectionPresenceBadge, useCollectionEvents, useCollectionPresence } from "./sync/use-collection-sync";
export { refreshCollection } from "./sync/collection-session";
export { cellValueToText, parseCellInput } from "./outside";
export { CollectionPage, type CollectionPageProps } from "./views/collection-page";
export { CollectionTable, type CollectionTableProps } from "./views/collection-table";
export { ViewFilterEditor, ViewSortControl } from "./views/view-tools";
export { toggleVisibleField } from "./views/view-rules";
export { CollectionCellEditor, type CollectionCellEditorProps } from "./cells/cell-editor";
export { CollectionDatePicker } from "./cells/date-picker";
export { RelationCell, RelationPicker } from "./cells/relation-cell";
export { CollectionRecordPage, RecordSidePanel } from "./record/record-surfaces";
export { RecordBacklinks, RecordDetail } from "./record/record-detail";
export { RecordBodyEditor } from "./record/body-editor";
export { CollectionViewBlock, type CollectionViewBlockProps } from "./embeds/collection-view-block";
export { CollectionEmbedDialog, type CollectionEmbedDialogProps } from "./embeds/embed-dialog";
export { groupRecordsBySelect, type KanbanColumn } from "./layouts/kanban-rules";
export { CollectionKanban, type CollectionKanbanProps } from "./layouts/collection-kanban";
export { CollectionCalendar, type CollectionCalendarProps } from "./layouts/collection-calendar";
export { BoardCollectionViewBody, type BoardCollectionViewBodyProps } from "./embeds/board-card";
export { CollectionFieldEditor, type CollectionFieldEditorProps } from "./manage/field-editor";
export { ArchivedFieldsSheet } from "./manage/archived-fields-sheet";
export { CollectionCsvImportDialog } from "./manage/csv-import-dialog";
export type { FieldEditorTarget } from "./manage/field-form";
export { useCollectionPermissions } from "./manage/permissions";
