import type { Editor } from "@tiptap/core";
import type { ReactNode } from "react";
import { FONT_FAMILIES, FONT_PREVIEW, FONT_SIZES, HIGHLIGHT_COLORS, TEXT_COLORS, type Swatch } from "../../model";
import { cn, useTranslate } from "../../outside";
import { run } from "../formatting";

/** A choice inside a toolbar popover. */
export function PopupItem({
  onSelect,
  active,
  children,
  className,
  label,
}: {
  onSelect: () => void;
  active?: boolean;
  children: ReactNode;
  className?: string;
  label?: string;
}) {
  return (
    <button
      type="button"
      role="menuitem"
      aria-label={label}
      aria-pressed={active}
      data-active={active || undefined}
      className={cn(
        "flex w-full items-center gap-2 rounded px-2 py-1.5 text-left text-sm hover:bg-accent data-[active]:bg-accent/70",
        className,
      )}
      onClick={onSelect}
    >
      {children}
    </button>
  );
}

export function SwatchGrid({
  swatches,
  current,
  onPick,
  clearLabel,
  onClear,
  kind,
}: {
  swatches: readonly Swatch[];
  current: string | null;
  onPick: (value: string) => void;
  clearLabel: string;
  onClear: () => void;
  kind: "text" | "highlight";
}) {
  const tr = useTranslate();
  return (
    <div className="grid gap-1.5 p-1">
      <div className="grid grid-cols-5 gap-1.5">
        {swatches.map((swatch) => (
          <button
            key={swatch.value}
            type="button"
            aria-label={tr(swatch.label)}
            title={tr(swatch.label)}
            aria-pressed={current === swatch.value}
            className="flex size-7 items-center justify-center rounded border text-sm font-semibold aria-pressed:ring-2 aria-pressed:ring-ring"
            style={kind === "text" ? { color: swatch.value } : { backgroundColor: swatch.value }}
            onClick={() => onPick(swatch.value)}
          >
            A
          </button>
        ))}
      </div>
      <PopupItem onSelect={onClear}>{clearLabel}</PopupItem>
    </div>
  );
}

export function TextColorChoices({ editor, close }: { editor: Editor; close: () => void }) {
  const tr = useTranslate();
  const current = (editor.getAttributes("textStyle").color as string | undefined) ?? null;
  return (
    <SwatchGrid
      kind="text"
      swatches={TEXT_COLORS}
      current={current}
      clearLabel={tr("Remover cor")}
      onPick={(value) => {
        run(editor, (chain) => chain.setColor(value));
        close();
      }}
      onClear={() => {
        run(editor, (chain) => chain.unsetColor());
        close();
      }}
    />
  );
}

export function HighlightChoices({ editor, close }: { editor: Editor; close: () => void }) {
  const tr = useTranslate();
  const current = (editor.getAttributes("highlight").color as string | undefined) ?? null;
  return (
    <SwatchGrid
      kind="highlight"
      swatches={HIGHLIGHT_COLORS}
      current={current}
      clearLabel={tr("Remover destaque")}
      onPick={(value) => {
        run(editor, (chain) => chain.setHighlight({ color: value }));
        close();
      }}
      onClear={() => {
        run(editor, (chain) => chain.unsetHighlight());
        close();
      }}
    />
  );
}

export function TypographyChoices({ editor, close }: { editor: Editor; close: () => void }) {
  const tr = useTranslate();
  const style = editor.getAttributes("textStyle") as { fontFamily?: string; fontSize?: string };
  return (
    <div className="grid gap-2 p-1">
      <div className="grid gap-0.5">
        {FONT_FAMILIES.map((font) => (
          <PopupItem
            key={font.label}
            active={(style.fontFamily ?? null) === font.value}
            onSelect={() => {
              run(editor, (chain) => (font.value === null ? chain.unsetFontFamily() : chain.setFontFamily(font.value)));
              close();
            }}
          >
            <span className="w-7 text-base" style={font.value ? { fontFamily: font.value } : undefined}>
              {FONT_PREVIEW}
            </span>
            {tr(font.label)}
          </PopupItem>
        ))}
      </div>
      <div className="grid gap-0.5 border-t pt-2">
        {FONT_SIZES.map((size) => (
          <PopupItem
            key={size.label}
            active={(style.fontSize ?? null) === size.value}
            onSelect={() => {
              run(editor, (chain) => (size.value === null ? chain.unsetFontSize() : chain.setFontSize(size.value)));
              close();
            }}
          >
            {tr(size.label)}
          </PopupItem>
        ))}
      </div>
    </div>
  );
}
