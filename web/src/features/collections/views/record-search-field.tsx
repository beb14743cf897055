import { SearchIcon, XIcon } from "lucide-react";
import { useRef, type RefObject } from "react";
import { cn, useTranslate } from "../outside";
import { SEARCH_MAX } from "./view-rules";

/**
 * The records' search box: Escape or its clear button empties it (the button, gone once the box is empty, leaves
 * the caret in the box); `compact` is the smaller one of a board card, `inputRef` lets the host focus the box.
 */
export function RecordSearchField(props: {
  value: string;
  onChange: (value: string) => void;
  label: string;
  placeholder: string;
  className: string;
  compact?: boolean;
  inputRef?: RefObject<HTMLInputElement | null>;
}) {
  const { value, onChange, compact = false } = props;
  const tr = useTranslate();
  const own = useRef<HTMLInputElement>(null);
  const input = props.inputRef ?? own;
  const icon = compact ? "size-3.5" : "size-4";
  const inset = compact ? "top-1.5" : "top-2";
  return (
    <div className={cn("relative max-w-full", props.className)}>
      <SearchIcon className={cn("absolute", inset, compact ? "left-1.5" : "left-2 text-muted-foreground", icon)} aria-hidden />
      <input
        ref={input}
        type="search"
        aria-label={props.label}
        placeholder={props.placeholder}
        maxLength={SEARCH_MAX}
        value={value}
        className={cn(
          // The engine's own cancel glyph would stand beside the clear button; WebKitGTK keeps it drawn without `display`.
          "w-full rounded-md border bg-background outline-none focus:border-ring [&::-webkit-search-cancel-button]:hidden",
          compact ? "h-7 pr-7 pl-6 text-xs text-foreground" : "h-8 pr-8 pl-8 text-sm",
        )}
        onChange={(event) => onChange(event.target.value)}
        onKeyDown={(event) => event.key === "Escape" && onChange("")}
      />
      {value !== "" && (
        <button
          type="button"
          aria-label={tr("Limpar busca")}
          className={cn("absolute", inset, compact ? "right-1.5" : "right-2")}
          onClick={() => {
            onChange("");
            // Beside the button just clicked, the box is in view: no scroll (a board's card moves with its canvas).
            input.current?.focus({ preventScroll: true });
          }}
        >
          <XIcon className={icon} />
        </button>
      )}
    </div>
  );
}
