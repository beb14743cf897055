import { CheckIcon, ChevronDownIcon } from "lucide-react";
import { useState } from "react";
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
  Spinner,
  useTranslate,
  type CollectionCellValue,
  type CollectionField,
  type CollectionRecord,
} from "../outside";
import { formatCollectionDate } from "../model/dates";
import { formatCellValue, optionBadgeTone } from "../model/display";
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
}

/** The value and revision of a record's cell; revision 0 when the record never had one. */
export function recordCell(record: CollectionRecord, fieldId: string): { value: CollectionCellValue | null; revision: number } {
  const cell = record.properties[fieldId];
  return { value: cell?.value ?? null, revision: cell?.revision ?? 0 };
}

const cellBox = (size: "sm" | "md") =>
  cn("flex w-full items-center gap-1.5 rounded-md px-2 text-left text-sm", size === "sm" ? "min-h-8" : "min-h-9");

/** One cell of a record, edited by its field's kind; the same in the table, the cards and the record detail. */
export function CollectionCellEditor(props: CollectionCellEditorProps) {
  const { field, record } = props;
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
  if (readOnly) return <ReadOnlyCell {...props} value={value} />;
  switch (field.kind) {
    case "checkbox":
      return <CheckboxCell {...props} value={value} saving={saving} save={save} />;
    case "select":
      return <SelectCell {...props} value={value} saving={saving} save={save} />;
    case "date":
      return (
        <CollectionDatePicker
          presentation="cell"
          label={`${field.label}: ${typeof value === "string" ? formatCollectionDate(value) : "vazio"}`}
          value={typeof value === "string" ? value : null}
          pending={saving}
          placeholder={props.emptyLabel}
          quietEmpty={props.emptyStyle === "hover"}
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

function EmptyLabel({ text, hover }: { text: string | undefined; hover: boolean }) {
  if (!text) return null;
  return (
    <span
      className={cn(
        "text-muted-foreground",
        hover && "md:opacity-0 md:group-hover/cell:opacity-100 md:group-focus-within/cell:opacity-100",
      )}
    >
      {text}
    </span>
  );
}

function OptionBadge({ field, value }: { field: CollectionField; value: CollectionCellValue | null }) {
  const option = field.settings.options?.find((candidate) => candidate.id === value);
  if (!option) return null;
  return <span className={cn("rounded border px-1.5 py-0.5 text-xs", optionBadgeTone(option.color))}>{option.label}</span>;
}

function ReadOnlyCell({ field, value, size, emptyLabel, emptyStyle }: KindProps) {
  const tr = useTranslate();
  if (field.kind === "checkbox") {
    const checked = value === true;
    return (
      <span
        className={cellBox(size)}
        role="img"
        aria-label={checked ? `${field.label}: marcado` : tr("{{value1}}: não marcado", { value1: field.label })}
      >
        <span className="flex size-4 items-center justify-center rounded border">
          {checked && <CheckIcon className="size-3" />}
        </span>
      </span>
    );
  }
  const option = field.kind === "select" ? field.settings.options?.find((candidate) => candidate.id === value) : undefined;
  const text = formatCellValue(field, value);
  return (
    <span className={cn(cellBox(size), "group/cell")}>
      {option ? (
        <OptionBadge field={field} value={value} />
      ) : text !== "" ? (
        <span className="truncate">{text}</span>
      ) : (
        <EmptyLabel text={emptyLabel} hover={emptyStyle === "hover"} />
      )}
    </span>
  );
}

function CheckboxCell({ field, value, size, saving, save }: EditableKindProps) {
  const tr = useTranslate();
  const checked = value === true;
  return (
    <button
      type="button"
      aria-pressed={checked}
      aria-label={`${field.label}: ${checked ? "marcado" : tr("não marcado")}`}
      className={cellBox(size)}
      disabled={saving}
      // A checked box is emptied, never set to false: an unchecked cell and an empty one are the same.
      onClick={() => void save(checked ? null : true)}
    >
      {saving ? (
        <Spinner className="size-4" />
      ) : (
        <span
          className={cn(
            "flex size-4 items-center justify-center rounded border",
            checked && "border-primary bg-primary text-primary-foreground",
          )}
        >
          {checked && <CheckIcon className="size-3" />}
        </span>
      )}
    </button>
  );
}

function SelectCell({ field, value, size, saving, save, emptyLabel, emptyStyle }: EditableKindProps) {
  const tr = useTranslate();
  const options = field.settings.options ?? [];
  const option = options.find((candidate) => candidate.id === value);
  return (
    <DropdownMenu>
      <DropdownMenuTrigger asChild>
        <button
          type="button"
          aria-label={`${field.label}: ${option?.label ?? "vazio"}`}
          className={cn(cellBox(size), "group/cell justify-between")}
        >
          {option ? <OptionBadge field={field} value={value} /> : <EmptyLabel text={emptyLabel} hover={emptyStyle === "hover"} />}
          {saving ? <Spinner className="size-3.5" /> : <ChevronDownIcon className="size-3.5 text-muted-foreground" aria-hidden />}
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

function TextCell({
  field,
  value,
  revision,
  size,
  saving,
  save,
  emptyLabel,
  emptyStyle,
}: EditableKindProps & { revision: number }) {
  const tr = useTranslate();
  const [editing, setEditing] = useState(false);
  const [text, setText] = useState("");
  const shown = formatCellValue(field, value);
  const open = () => {
    setText(cellValueToText(field.kind, value));
    setEditing(true);
  };
  const commit = async () => {
    const parsed = parseCellInput(field.kind, text);
    if (!parsed.ok) {
      // An invalid number is dropped: the cell shows its stored value again.
      setEditing(false);
      return;
    }
    if (revision > 0 && sameCellValue(value, parsed.value)) {
      setEditing(false);
      return;
    }
    setEditing(false);
    const saved = await save(parsed.value);
    if (!saved) setText(cellValueToText(field.kind, value));
  };
  const keys = useCommitOnLeave(
    () => void commit(),
    () => {
      setText(cellValueToText(field.kind, value));
      setEditing(false);
    },
  );
  if (editing) {
    return (
      <input
        autoFocus
        aria-label={tr("Editar {{value1}}", { value1: field.label })}
        inputMode={field.kind === "number" ? "decimal" : undefined}
        className={cn(cellBox(size), "border border-ring bg-background outline-none")}
        value={text}
        onFocus={(event) => event.currentTarget.select()}
        onChange={(event) => setText(event.target.value)}
        {...keys}
      />
    );
  }
  return (
    <button
      type="button"
      aria-label={`${field.label}: ${shown === "" ? "vazio" : shown}`}
      title={shown || emptyLabel || tr("Vazio")}
      className={cn(cellBox(size), "group/cell hover:bg-muted/60")}
      onClick={open}
    >
      {saving ? <Spinner className="size-3.5" /> : null}
      {shown !== "" ? <span className="truncate">{shown}</span> : <EmptyLabel text={emptyLabel} hover={emptyStyle === "hover"} />}
    </button>
  );
}
