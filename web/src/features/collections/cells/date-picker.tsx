import { CalendarIcon } from "lucide-react";
import { useState } from "react";
import { Button, Calendar, cn, Popover, PopoverContent, PopoverTrigger, Spinner, useLocale, useTranslate } from "../outside";
import { formatCollectionDate, parseCollectionDate, toCollectionDate } from "../model/dates";

export interface CollectionDatePickerProps {
  value: string | null;
  onChange: (value: string | null) => void;
  label: string;
  disabled?: boolean;
  pending?: boolean;
  placeholder?: string;
  quietEmpty?: boolean;
  presentation: "cell" | "field";
}

const TODAY_LABELS = { en: "Today", es: "Hoy", "pt-BR": "Hoje" } as const;

/** A day of a collection, picked from a month calendar; answers YYYY-MM-DD, or null when cleared. */
export function CollectionDatePicker(props: CollectionDatePickerProps) {
  const { t, locale } = useLocale();
  const tr = useTranslate();
  const [open, setOpen] = useState(false);
  const selected = props.value === null ? null : parseCollectionDate(props.value);
  const pick = (value: string | null) => {
    props.onChange(value);
    setOpen(false);
  };
  return (
    <Popover open={open} onOpenChange={setOpen}>
      <PopoverTrigger asChild>
        <button
          type="button"
          aria-label={props.label}
          disabled={props.disabled}
          className={cn(
            "group/date flex min-h-8 w-full items-center justify-between gap-2 rounded-md px-2 text-left text-sm",
            props.presentation === "field" ? "border border-input bg-background" : "hover:bg-muted/60",
          )}
        >
          {props.value ? (
            <span>{formatCollectionDate(props.value)}</span>
          ) : (
            <span
              className={cn(
                "text-muted-foreground",
                props.quietEmpty && "opacity-0 group-hover/date:opacity-100 group-focus/date:opacity-100",
              )}
            >
              {props.placeholder ?? tr("Vazio")}
            </span>
          )}
          {props.pending ? (
            <Spinner className="size-3.5" />
          ) : (
            <CalendarIcon
              className={cn(
                "size-3.5 text-muted-foreground",
                props.presentation === "cell" && "opacity-0 group-hover/date:opacity-100",
              )}
              aria-hidden
            />
          )}
        </button>
      </PopoverTrigger>
      <PopoverContent className="w-auto p-0" aria-label={tr("Escolher data")}>
        <Calendar
          mode="single"
          autoFocus
          selected={selected ?? undefined}
          defaultMonth={selected ?? undefined}
          onSelect={(day: Date | undefined) => day && pick(toCollectionDate(day))}
        />
        <div className="flex justify-between gap-2 border-t p-2">
          <Button type="button" variant="ghost" size="sm" onClick={() => pick(toCollectionDate(new Date()))}>
            {TODAY_LABELS[locale]}
          </Button>
          <Button type="button" variant="ghost" size="sm" disabled={props.value === null} onClick={() => pick(null)}>
            {t("common.clear")}
          </Button>
        </div>
      </PopoverContent>
    </Popover>
  );
}
