import { cn, Spinner, type CollectionCellValue, type CollectionField, type useTranslate } from "../outside";
import { formatCollectionDate } from "../model/dates";
import { formatCellValue, optionBadgeTone } from "../model/display";

/*
 * A cell at rest: plain elements with no state, no menu and no popover of their own, and icons drawn by the
 * style sheet, so that a table draws hundreds of them in a frame. The editors show the same faces and mount
 * their menus only once opened.
 */

export type Translate = ReturnType<typeof useTranslate>;

export const cellBox = (size: "sm" | "md") =>
  cn("flex w-full items-center gap-1.5 rounded-md px-2 text-left text-sm", size === "sm" ? "min-h-8" : "min-h-9");

export function EmptyLabel({ text, hover }: { text: string | undefined; hover: boolean }) {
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

export function OptionBadge({ field, value }: { field: CollectionField; value: CollectionCellValue | null }) {
  const option = field.settings.options?.find((candidate) => candidate.id === value);
  if (!option) return null;
  return <span className={cn("rounded border px-1.5 py-0.5 text-xs", optionBadgeTone(option.color))}>{option.label}</span>;
}

function CheckMark({ checked, editable }: { checked: boolean; editable: boolean }) {
  return (
    <span
      className={cn(
        "flex size-4 items-center justify-center rounded border",
        checked && "after:vd-glyph after:size-3 after:vd-glyph-check",
        editable && checked && "border-primary bg-primary text-primary-foreground",
      )}
    />
  );
}

/** The name of a select cell's button: the field and the chosen option. */
export const selectCellLabel = (field: CollectionField, value: CollectionCellValue | null) =>
  `${field.label}: ${field.settings.options?.find((candidate) => candidate.id === value)?.label ?? "vazio"}`;

/** A select cell's button: the menu's chevron at its end, or nothing there while saving (the face shows a spinner). */
export const selectButtonClass = (size: "sm" | "md", saving: boolean) =>
  cn(
    cellBox(size),
    "group/cell justify-between",
    !saving && "after:vd-glyph after:size-3.5 after:vd-glyph-chevron-down after:text-muted-foreground",
  );

/** What a select cell's button holds: the option's badge or the empty label, and a spinner while saving. */
export function SelectFace(props: {
  field: CollectionField;
  value: CollectionCellValue | null;
  saving: boolean;
  emptyLabel?: string;
  hover: boolean;
}) {
  const chosen = props.field.settings.options?.some((candidate) => candidate.id === props.value) === true;
  return (
    <>
      {chosen ? (
        <OptionBadge field={props.field} value={props.value} />
      ) : (
        <EmptyLabel text={props.emptyLabel} hover={props.hover} />
      )}
      {props.saving && <Spinner className="size-3.5" />}
    </>
  );
}

/**
 * A date button: the calendar icon at its end (in a table cell only while pointed at), none while saving. A
 * cell's icon exists only while pointed at: a masked glyph costs WebKitGTK's painting even when transparent.
 */
export const dateButtonClass = (presentation: "cell" | "field", pending: boolean) =>
  cn(
    "group/date flex min-h-8 w-full items-center justify-between gap-2 rounded-md px-2 text-left text-sm",
    presentation === "field" ? "border border-input bg-background" : "hover:bg-muted/60",
    !pending &&
      (presentation === "field"
        ? "after:vd-glyph after:size-3.5 after:vd-glyph-calendar after:text-muted-foreground"
        : "hover:after:vd-glyph hover:after:size-3.5 hover:after:vd-glyph-calendar hover:after:text-muted-foreground"),
  );

/** What a date button holds: the day or the empty text, and a spinner while saving. */
export function DateFace(props: { value: string | null; pending: boolean; emptyText: string; quietEmpty: boolean }) {
  return (
    <>
      {props.value ? (
        formatCollectionDate(props.value)
      ) : (
        <span
          className={cn(
            "text-muted-foreground",
            props.quietEmpty && "opacity-0 group-hover/date:opacity-100 group-focus/date:opacity-100",
          )}
        >
          {props.emptyText}
        </span>
      )}
      {props.pending && <Spinner className="size-3.5" />}
    </>
  );
}

export const dateCellLabel = (field: CollectionField, value: CollectionCellValue | null) =>
  `${field.label}: ${typeof value === "string" ? formatCollectionDate(value) : "vazio"}`;

export interface CellDisplayProps {
  field: CollectionField;
  value: CollectionCellValue | null;
  /** Editable and of a kind people edit (not a formula or rollup). */
  editable: boolean;
  saving: boolean;
  size: "sm" | "md";
  emptyLabel?: string;
  emptyStyle?: "visible" | "hover";
  tr: Translate;
  /** Opens the cell's editor, menu or calendar. */
  onOpen?: () => void;
  /** A checkbox's click: checks it, or empties a checked one. */
  onToggle?: () => void;
}

/** A cell that is not being edited, of any kind but relation (whose links need their titles read). */
export function CellDisplay(props: CellDisplayProps) {
  const { field, value, size, tr } = props;
  const hover = props.emptyStyle === "hover";
  if (field.kind === "checkbox") {
    const checked = value === true;
    if (!props.editable)
      return (
        <span
          className={cellBox(size)}
          role="img"
          aria-label={checked ? `${field.label}: marcado` : tr("{{value1}}: não marcado", { value1: field.label })}
        >
          <CheckMark checked={checked} editable={false} />
        </span>
      );
    return (
      <button
        type="button"
        aria-pressed={checked}
        aria-label={`${field.label}: ${checked ? "marcado" : tr("não marcado")}`}
        className={cellBox(size)}
        disabled={props.saving}
        onClick={props.onToggle}
      >
        {props.saving ? <Spinner className="size-4" /> : <CheckMark checked={checked} editable />}
      </button>
    );
  }
  if (!props.editable) {
    const text = formatCellValue(field, value);
    const option = field.kind === "select" && field.settings.options?.some((candidate) => candidate.id === value);
    return (
      <span className={cn(cellBox(size), "group/cell")}>
        {option ? (
          <OptionBadge field={field} value={value} />
        ) : text !== "" ? (
          <span className="truncate">{text}</span>
        ) : (
          <EmptyLabel text={props.emptyLabel} hover={hover} />
        )}
      </span>
    );
  }
  if (field.kind === "select")
    return (
      <button
        type="button"
        aria-haspopup="menu"
        aria-expanded={false}
        aria-label={selectCellLabel(field, value)}
        className={selectButtonClass(size, props.saving)}
        onClick={props.onOpen}
      >
        <SelectFace field={field} value={value} saving={props.saving} emptyLabel={props.emptyLabel} hover={hover} />
      </button>
    );
  if (field.kind === "date") {
    const day = typeof value === "string" ? value : null;
    return (
      <button
        type="button"
        aria-haspopup="dialog"
        aria-expanded={false}
        aria-label={dateCellLabel(field, value)}
        className={dateButtonClass("cell", props.saving)}
        onClick={props.onOpen}
      >
        <DateFace value={day} pending={props.saving} emptyText={props.emptyLabel ?? tr("Vazio")} quietEmpty={hover} />
      </button>
    );
  }
  const shown = formatCellValue(field, value);
  return (
    <button
      type="button"
      aria-label={`${field.label}: ${shown === "" ? "vazio" : shown}`}
      title={shown || props.emptyLabel || tr("Vazio")}
      className={cn(cellBox(size), "group/cell hover:bg-muted/60")}
      onClick={props.onOpen}
    >
      {props.saving ? <Spinner className="size-3.5" /> : null}
      {shown !== "" ? <span className="truncate">{shown}</span> : <EmptyLabel text={props.emptyLabel} hover={hover} />}
    </button>
  );
}
