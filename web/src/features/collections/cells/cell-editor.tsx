import { useEffect, useId, useRef, useState } from "react";
import {
  cellValueToText,
  cn,
  DropdownMenu,
  DropdownMenuContent,
  DropdownMenuItem,
  DropdownMenuSeparator,
  DropdownMenuTrigger,
  parseCellInput,
  sameCellValue,
  useTranslate,
  type CollectionCellValue,
  type CollectionField,
  type CollectionRecord,
  useHoldUnsavedWork,
} from "../outside";
import { optionBadgeTone } from "../model/display";
import { cellBox, CellDisplay, dateCellLabel, selectButtonClass, SelectFace, selectCellLabel } from "./cell-display";
import { useCommitOnLeave } from "./commit-on-leave";
import { CollectionDatePicker } from "./date-picker";
import { RelationCell } from "./relation-cell";

export type SaveCell = (
  record: CollectionRecord,
  field: CollectionField,
  value: CollectionCellValue | null,
  expectedRevision: number,
) => Promise<boolean>;

export interface CollectionCellEditorProps {
  field: CollectionField;
  record: CollectionRecord;
  canEdit: boolean;
  emptyLabel?: string;
  emptyStyle?: "visible" | "hover";
  size: "sm" | "md";
  workspaceId?: string;
  onSave: SaveCell;
  /** Opens the editor, menu or calendar at once: the table mounts an editor only for the cell opened. */
  startOpen?: boolean;
  /** The editor, menu or calendar closed. */
  onClosed?: () => void;
  /** The text typed was refused (true) and is held in the open input, or no longer is (false). */
  onRefused?: (refused: boolean) => void;
}

/** The value and revision of a record's cell; revision 0 when the record never had one. */
export function recordCell(record: CollectionRecord, fieldId: string): { value: CollectionCellValue | null; revision: number } {
  const cell = record.properties[fieldId];
  return { value: cell?.value ?? null, revision: cell?.revision ?? 0 };
}

/** One cell of a record, edited by its field's kind; the same in the table, the cards and the record detail. */
export function CollectionCellEditor(props: CollectionCellEditorProps) {
  const { field, record } = props;
  const tr = useTranslate();
  const { value, revision } = recordCell(record, field.id);
  const [saving, setSaving] = useState(false);
  const save = async (next: CollectionCellValue | null) => {
    setSaving(true);
    try {
      return await props.onSave(record, field, next, revision);
    } finally {
      setSaving(false);
    }
  };
  if (field.kind === "relation" && props.workspaceId !== undefined) {
    return <RelationCell {...props} workspaceId={props.workspaceId} value={value} revision={revision} save={save} />;
  }
  const readOnly = !props.canEdit || field.kind === "formula" || field.kind === "rollup";
  if (readOnly || field.kind === "checkbox")
    return (
      <CellDisplay
        field={field}
        value={value}
        editable={!readOnly}
        saving={saving}
        size={props.size}
        emptyLabel={props.emptyLabel}
        emptyStyle={props.emptyStyle}
        tr={tr}
        // A checked box is emptied, never set to false: an unchecked cell and an empty one are the same.
        onToggle={() => void save(value === true ? null : true)}
      />
    );
  switch (field.kind) {
    case "select":
      return <SelectCell {...props} value={value} saving={saving} save={save} />;
    case "date":
      return (
        <CollectionDatePicker
          presentation="cell"
          label={dateCellLabel(field, value)}
          value={typeof value === "string" ? value : null}
          pending={saving}
          placeholder={props.emptyLabel}
          quietEmpty={props.emptyStyle === "hover"}
          startOpen={props.startOpen}
          onClosed={props.onClosed}
          onChange={(next) => void save(next)}
        />
      );
    default:
      return <TextCell {...props} value={value} revision={revision} saving={saving} save={save} />;
  }
}

interface KindProps extends CollectionCellEditorProps {
  value: CollectionCellValue | null;
}

interface EditableKindProps extends KindProps {
  saving: boolean;
  save: (value: CollectionCellValue | null) => Promise<boolean>;
}

function SelectCell({ field, value, size, saving, save, emptyLabel, emptyStyle, startOpen, onClosed }: EditableKindProps) {
  const tr = useTranslate();
  const options = field.settings.options ?? [];
  return (
    <DropdownMenu defaultOpen={startOpen} onOpenChange={(open) => !open && onClosed?.()}>
      <DropdownMenuTrigger asChild>
        <button type="button" aria-label={selectCellLabel(field, value)} className={selectButtonClass(size, saving)}>
          <SelectFace field={field} value={value} saving={saving} emptyLabel={emptyLabel} hover={emptyStyle === "hover"} />
        </button>
      </DropdownMenuTrigger>
      <DropdownMenuContent align="start">
        {options.map((candidate) => (
          <DropdownMenuItem key={candidate.id ?? candidate.label} onSelect={() => void save(candidate.id ?? null)}>
            <span className={cn("size-2.5 rounded-full border", optionBadgeTone(candidate.color))} aria-hidden />
            {candidate.label}
          </DropdownMenuItem>
        ))}
        {value !== null && (
          <>
            <DropdownMenuSeparator />
            <DropdownMenuItem onSelect={() => void save(null)}>{tr("Limpar")}</DropdownMenuItem>
          </>
        )}
      </DropdownMenuContent>
    </DropdownMenu>
  );
}

function TextCell(props: EditableKindProps & { revision: number }) {
  const { field, value, revision, size, save } = props;
  const tr = useTranslate();
  const storedText = () => cellValueToText(field.kind, value);
  const [editing, setEditing] = useState(props.startOpen === true);
  const [text, setText] = useState(props.startOpen ? storedText : "");
  // Why the text typed cannot be written: the input stays open with it until it is mended or Escape is pressed.
  const [refusal, setRefusal] = useState<{ message: string } | null>(null);
  const input = useRef<HTMLInputElement>(null);
  const messageId = useId();
  // Each refusal gives the input the caret back, also when it was left for another cell.
  useEffect(() => {
    if (refusal !== null) input.current?.focus();
  }, [refusal]);
  // The commit of this opening of the editor: leaving it and the program quitting may both ask for it.
  const committing = useRef<Promise<void> | null>(null);
  const open = () => {
    committing.current = null;
    setText(storedText());
    setEditing(true);
  };
  const close = () => {
    setRefusal(null);
    setEditing(false);
    props.onRefused?.(false);
    props.onClosed?.();
  };
  const send = async (next: CollectionCellValue | null) => {
    // An unchanged value is not sent.
    if (revision > 0 && sameCellValue(value, next)) {
      close();
      return;
    }
    close();
    const saved = await save(next);
    if (!saved) setText(storedText());
  };
  const commit = (): Promise<void> => {
    if (committing.current !== null) return committing.current;
    const parsed = parseCellInput(field.kind, text);
    // A refusal is said again at each try, so it is never taken as this opening's commit.
    if (!parsed.ok) {
      setRefusal({ message: parsed.message });
      props.onRefused?.(true);
      return Promise.resolve();
    }
    return (committing.current = send(parsed.value));
  };
  // Held from the opening until the answer: a cell left just before the quit is still being sent.
  useHoldUnsavedWork(editing || props.saving, commit);
  const keys = useCommitOnLeave(
    () => void commit(),
    () => {
      setText(storedText());
      close();
    },
  );
  if (editing) {
    const message = refusal === null ? null : tr(refusal.message);
    return (
      <div className="relative">
        <input
          ref={input}
          autoFocus
          aria-label={tr("Editar {{value1}}", { value1: field.label })}
          aria-invalid={message !== null}
          aria-errormessage={message === null ? undefined : messageId}
          inputMode={field.kind === "number" ? "decimal" : undefined}
          className={cn(
            cellBox(size),
            "border bg-background outline-none",
            message === null ? "border-ring" : "border-destructive",
          )}
          value={text}
          onFocus={(event) => event.currentTarget.select()}
          onChange={(event) => {
            setText(event.target.value);
            setRefusal(null);
          }}
          {...keys}
        />
        {message !== null && (
          <p
            id={messageId}
            role="alert"
            className="absolute left-0 top-full z-20 mt-1 whitespace-nowrap rounded-md border bg-popover px-2 py-1 text-xs text-destructive shadow-md"
          >
            {message}
          </p>
        )}
      </div>
    );
  }
  return (
    <CellDisplay
      field={field}
      value={value}
      editable
      saving={props.saving}
      size={size}
      emptyLabel={props.emptyLabel}
      emptyStyle={props.emptyStyle}
      tr={tr}
      onOpen={open}
    />
  );
}
