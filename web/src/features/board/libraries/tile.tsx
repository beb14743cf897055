import type { LibraryItem } from "@vindra/board/libraries";
import { PlusIcon } from "lucide-react";
import { memo, useMemo, type DragEvent } from "react";
import { useTranslate } from "../../../i18n";
import { LIBRARY_ITEM_DRAG_TYPE } from "../screen/library";
import type { LibraryListEntry } from "./merged";
import { itemPreview, PREVIEW_BOX, type ItemPreview, type PreviewMark } from "./preview-model";

/* One item of the palette: its preview, its title and an insert mark; a click inserts it, a drag carries it. */

const STROKE = { stroke: "currentColor", strokeWidth: 1.2, vectorEffect: "non-scaling-stroke" as const };

function Mark({ mark }: { mark: PreviewMark }) {
  const dash = (dashed: boolean) => (dashed ? "3 2" : undefined);
  switch (mark.kind) {
    case "path":
      return (
        <path
          d={mark.d}
          transform={`translate(${mark.x} ${mark.y})`}
          fill={mark.filled ? "currentColor" : "none"}
          fillOpacity={mark.filled ? 0.14 : undefined}
          strokeDasharray={dash(mark.dashed)}
          {...STROKE}
        />
      );
    case "frame":
      return (
        <g>
          <rect
            x={mark.x}
            y={mark.y}
            width={mark.width}
            height={mark.height}
            rx={2}
            fill="none"
            strokeDasharray={dash(mark.dashed)}
            {...STROKE}
          />
          <rect x={mark.x + 2} y={mark.y + 2} width={Math.min(18, mark.width / 2)} height={2} fill="currentColor" />
        </g>
      );
    case "block":
      return (
        <rect x={mark.x} y={mark.y} width={mark.width} height={mark.height} rx={1.5} fill="currentColor" fillOpacity={0.22} />
      );
    case "line":
      return <line x1={mark.x1} y1={mark.y1} x2={mark.x2} y2={mark.y2} strokeDasharray={dash(mark.dashed)} {...STROKE} />;
  }
}

function PreviewDrawing({ preview }: { preview: ItemPreview }) {
  if (preview.kind === "drawing") {
    return (
      <svg
        width={PREVIEW_BOX.width}
        height={PREVIEW_BOX.height}
        viewBox={`0 0 ${PREVIEW_BOX.width} ${PREVIEW_BOX.height}`}
        aria-hidden="true"
      >
        {preview.marks.map((mark, i) => (
          <Mark key={i} mark={mark} />
        ))}
      </svg>
    );
  }
  const lines =
    preview.kind === "card"
      ? [preview.stereotype, preview.name, ...preview.lines]
      : preview.kind === "service"
        ? [preview.name, preview.detail]
        : [preview.title, preview.type];
  return (
    <span
      aria-hidden="true"
      data-preview={preview.kind}
      className="flex h-[54px] w-[88px] flex-col justify-center overflow-hidden rounded-sm border border-current/40 px-1 text-[8px] leading-[10px]"
    >
      {lines.map((line, i) => (
        <span key={i} className={i === (preview.kind === "card" ? 1 : 0) ? "truncate font-semibold" : "truncate opacity-75"}>
          {line}
        </span>
      ))}
    </span>
  );
}

const withoutFinalStop = (text: string) => text.trim().replace(/[.!?;:…]+$/, "");

export interface LibraryTileProps {
  item: LibraryItem;
  entry: LibraryListEntry;
  disabled: boolean;
  onInsert: (entry: LibraryListEntry, item: LibraryItem) => void;
}

export const LibraryTile = memo(function LibraryTile({ item, entry, disabled, onInsert }: LibraryTileProps) {
  const { id: libraryId, name: libraryName } = entry.summary;
  const tr = useTranslate();
  const preview = useMemo(() => itemPreview(item), [item]);
  const description = item.description ? withoutFinalStop(item.description) : "";
  const hint = disabled
    ? `${item.title}${tr(" — indisponível para inserção.")}`
    : `${item.title}${description ? ` — ${description}` : ""}${tr(". Clique para inserir ou arraste para o quadro.")}`;
  const label = disabled
    ? tr("{{value1}} da biblioteca {{value2}} (indisponível)", { value1: item.title, value2: libraryName })
    : tr("Inserir {{value1}} da biblioteca {{value2}}", { value1: item.title, value2: libraryName });
  const onDragStart = (event: DragEvent) => {
    event.dataTransfer.setData(LIBRARY_ITEM_DRAG_TYPE, JSON.stringify({ libraryId, libraryName, itemId: item.id }));
    event.dataTransfer.setData("text/plain", item.title);
    event.dataTransfer.effectAllowed = "copy";
  };
  return (
    <button
      type="button"
      className="vd-library-tile group relative flex h-24 w-full min-w-0 flex-col items-center gap-1 rounded-md border bg-background p-1 text-center text-muted-foreground hover:border-primary/60 hover:text-foreground focus-visible:ring-2 focus-visible:ring-ring/60 focus-visible:outline-none disabled:opacity-50"
      title={hint}
      aria-label={label}
      disabled={disabled}
      draggable={!disabled}
      onDragStart={onDragStart}
      onClick={() => onInsert(entry, item)}
    >
      <PreviewDrawing preview={preview} />
      <span className="w-full truncate text-xs text-foreground">{item.title}</span>
      <PlusIcon className="absolute top-1 right-1 size-3 opacity-0 group-hover:opacity-100" aria-hidden="true" />
    </button>
  );
});
