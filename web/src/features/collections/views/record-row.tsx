import { RotateCcwIcon } from "lucide-react";
import { memo, useEffect, useState, type MouseEvent } from "react";
import {
  Button,
  cn,
  COLLECTION_LIMITS,
  DropdownMenu,
  DropdownMenuContent,
  DropdownMenuItem,
  DropdownMenuSeparator,
  DropdownMenuTrigger,
  Spinner,
  type CollectionField,
  type CollectionRecord,
} from "../outside";
import { CellDisplay, type Translate } from "../cells/cell-display";
import { CollectionCellEditor, recordCell, type SaveCell } from "../cells/cell-editor";
import { useCommitOnLeave } from "../cells/commit-on-leave";

/** The actions column's key among a row's opened cells. */
export const ACTIONS_CELL = "actions";
/** The title's key among a row's saving cells. */
export const TITLE_CELL = "title";

/** What a row asks of its table; one object for the table's life, so that rows can skip drawing. */
export interface RowActions {
  open(record: CollectionRecord): void;
  openFull?(record: CollectionRecord): void;
  rename(record: CollectionRecord): void;
  renameDone(record: CollectionRecord): void;
  saveTitle(record: CollectionRecord, title: string): Promise<boolean>;
  saveCell: SaveCell;
  trash(record: CollectionRecord): void;
  restore(record: CollectionRecord): void;
  /** Mounts the editor, menu or calendar of one cell (a field id, or the actions column). */
  openCell(record: CollectionRecord, cell: string): void;
  /** The opened cell holds a refused text: no other cell opens until it is mended or given up. */
  cellRefused(refused: boolean): void;
  cellClosed(): void;
  rowMenu(event: MouseEvent, record: CollectionRecord): void;
}

export interface RecordRowProps {
  record: CollectionRecord;
  index: number;
  fields: readonly CollectionField[];
  workspaceId: string;
  editable: boolean;
  trash: boolean;
  addingFields: boolean;
  showActions: boolean;
  canOpenFull: boolean;
  highlighted: boolean;
  renaming: boolean;
  /** The cell whose editor is mounted, or null. */
  openedCell: string | null;
  /** The keys of the cells being saved, joined by spaces ("" for none): a text, so equal sets compare equal. */
  savingCells: string;
  tr: Translate;
  actions: RowActions;
  /** px; every row has the same, so the table never measures one. */
  height: number;
}

/**
 * One record of the table. Cells at rest are plain elements; only the cell being edited mounts its editor,
 * menu or calendar. Memoised: a scroll step draws only the rows that come into view.
 */
export const RecordRow = memo(function RecordRow(props: RecordRowProps) {
  const { record, tr, actions } = props;
  const saving = (cell: string) => props.savingCells !== "" && props.savingCells.split(" ").includes(cell);
  const name = record.title || tr("registro");
  return (
    <tr
      data-index={props.index}
      data-record-id={record.id}
      aria-rowindex={props.index + 2}
      className={cn("border-b", props.trash && "opacity-60", props.highlighted && "bg-accent")}
      style={{ height: props.height }}
      onContextMenu={(event) => {
        event.stopPropagation();
        actions.rowMenu(event, record);
      }}
    >
      <th scope="row" className="sticky left-0 z-10 bg-background px-1 text-left font-normal">
        {props.renaming && props.editable ? (
          <TitleInput record={record} tr={tr} actions={actions} />
        ) : (
          <button
            type="button"
            className="flex h-8 w-full items-center gap-1.5 truncate rounded px-2 text-left hover:bg-muted/60"
            aria-label={tr("Abrir detalhes de {{value1}}", { value1: name })}
            title={tr("Abrir detalhes (duplo-clique para renomear)")}
            onClick={() => actions.open(record)}
            onDoubleClick={() => props.editable && actions.rename(record)}
          >
            {saving(TITLE_CELL) && <Spinner className="size-3.5" />}
            {record.title ? (
              <span className="truncate">{record.title}</span>
            ) : (
              <span className="text-muted-foreground">{tr("Sem título")}</span>
            )}
          </button>
        )}
      </th>
      {props.fields.map((field) => {
        const { value, revision } = recordCell(record, field.id);
        const emptyLabel = props.editable ? tr("Vazio") : undefined;
        // Relation cells read their links' titles, so they keep their own editor mounted.
        const editor = props.openedCell === field.id || field.kind === "relation";
        return (
          <td key={field.id} className="px-1" data-cell={field.id}>
            {editor ? (
              <CollectionCellEditor
                key={`${field.id}:${revision}`}
                field={field}
                record={record}
                canEdit={props.editable}
                emptyLabel={emptyLabel}
                emptyStyle="hover"
                size="sm"
                workspaceId={props.workspaceId}
                onSave={actions.saveCell}
                startOpen={props.openedCell === field.id}
                onClosed={actions.cellClosed}
                onRefused={actions.cellRefused}
              />
            ) : (
              <CellDisplay
                field={field}
                value={value}
                editable={props.editable && field.kind !== "formula" && field.kind !== "rollup"}
                saving={saving(field.id)}
                size="sm"
                emptyLabel={emptyLabel}
                emptyStyle="hover"
                tr={tr}
                onOpen={() => actions.openCell(record, field.id)}
                // A checked box is emptied, never set to false: an unchecked cell and an empty one are the same.
                onToggle={() => void actions.saveCell(record, field, value === true ? null : true, revision)}
              />
            )}
          </td>
        );
      })}
      {props.addingFields && <td />}
      {props.showActions && (
        <td className="px-1" data-cell={ACTIONS_CELL}>
          {props.trash ? (
            <Button
              type="button"
              size="icon-sm"
              variant="ghost"
              aria-label={tr("Restaurar {{value1}}", { value1: name })}
              title={tr("Restaurar")}
              onClick={() => actions.restore(record)}
            >
              <RotateCcwIcon className="size-4" />
            </Button>
          ) : props.openedCell === ACTIONS_CELL ? (
            <RecordActionsMenu record={record} name={name} canOpenFull={props.canOpenFull} tr={tr} actions={actions} />
          ) : (
            <Button
              type="button"
              size="icon-sm"
              variant="ghost"
              className="after:vd-glyph after:size-4 after:vd-glyph-more"
              aria-haspopup="menu"
              aria-expanded={false}
              aria-label={tr("Ações de {{value1}}", { value1: name })}
              onClick={() => actions.openCell(record, ACTIONS_CELL)}
            />
          )}
        </td>
      )}
    </tr>
  );
});

function RecordActionsMenu(props: {
  record: CollectionRecord;
  name: string;
  canOpenFull: boolean;
  tr: Translate;
  actions: RowActions;
}) {
  const { record, tr, actions } = props;
  return (
    <DropdownMenu defaultOpen onOpenChange={(open) => !open && actions.cellClosed()}>
      <DropdownMenuTrigger asChild>
        <Button
          type="button"
          size="icon-sm"
          variant="ghost"
          className="after:vd-glyph after:size-4 after:vd-glyph-more"
          aria-label={tr("Ações de {{value1}}", { value1: props.name })}
        />
      </DropdownMenuTrigger>
      <DropdownMenuContent align="end">
        <DropdownMenuItem onSelect={() => actions.open(record)}>{tr("Abrir detalhes")}</DropdownMenuItem>
        {props.canOpenFull && (
          <DropdownMenuItem onSelect={() => actions.openFull?.(record)}>{tr("Abrir em tela cheia")}</DropdownMenuItem>
        )}
        <DropdownMenuItem onSelect={() => actions.rename(record)}>{tr("Renomear")}</DropdownMenuItem>
        <DropdownMenuSeparator />
        <DropdownMenuItem variant="destructive" onSelect={() => actions.trash(record)}>
          {tr("Mover para a lixeira")}
        </DropdownMenuItem>
      </DropdownMenuContent>
    </DropdownMenu>
  );
}

/** The title being renamed: Enter or leaving saves, Escape keeps the stored title. */
function TitleInput(props: { record: CollectionRecord; tr: Translate; actions: RowActions }) {
  const { record, tr, actions } = props;
  const [text, setText] = useState(record.title);
  useEffect(() => setText(record.title), [record.title]);
  const keys = useCommitOnLeave(
    () => {
      actions.renameDone(record);
      void actions.saveTitle(record, text);
    },
    () => actions.renameDone(record),
  );
  const name = record.title || tr("registro");
  return (
    <input
      autoFocus
      aria-label={tr("Título de {{value1}}", { value1: name })}
      placeholder={tr("Sem título")}
      maxLength={COLLECTION_LIMITS.titleChars}
      className="h-8 w-full rounded border border-ring bg-background px-2 outline-none"
      value={text}
      onFocus={(event) => event.currentTarget.select()}
      onChange={(event) => setText(event.target.value)}
      {...keys}
    />
  );
}
