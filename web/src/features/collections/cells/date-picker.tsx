import { useState } from "react";
import { Button, Calendar, Popover, PopoverContent, PopoverTrigger, useLocale, useTranslate } from "../outside";
import { parseCollectionDate, toCollectionDate } from "../model/dates";
import { dateButtonClass, DateFace } from "./cell-display";

export interface CollectionDatePickerProps {
  value: string | null;
  onChange: (value: string | null) => void;
  label: string;
  disabled?: boolean;
  pending?: boolean;
  placeholder?: string;
  quietEmpty?: boolean;
  presentation: "cell" | "field";
  /** Shows the calendar at once. */
  startOpen?: boolean;
  onClosed?: () => void;
}

const TODAY_LABELS = { en: "Today", es: "Hoy", "pt-BR": "Hoje" } as const;

/** A day of a collection, picked from a month calendar; answers YYYY-MM-DD, or null when cleared. */
export function CollectionDatePicker(props: CollectionDatePickerProps) {
  const { t, locale } = useLocale();
  const tr = useTranslate();
  const [open, setOpenState] = useState(props.startOpen === true);
  const setOpen = (next: boolean) => {
    setOpenState(next);
    if (!next) props.onClosed?.();
  };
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
          className={dateButtonClass(props.presentation, props.pending === true)}
        >
          <DateFace
            value={props.value}
            pending={props.pending === true}
            emptyText={props.placeholder ?? tr("Vazio")}
            quietEmpty={props.quietEmpty === true}
          />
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
