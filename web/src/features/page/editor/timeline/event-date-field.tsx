import { useState, type KeyboardEvent } from "react";
import { formatEventDate, localDate, validDate } from "../../model";
import { Button, Calendar, Popover, PopoverContent, PopoverTrigger, useLocale, useTranslate } from "../../outside";

/** The day of "YYYY-MM-DD" at local midnight, or undefined for no date. */
function dayOf(value: string): Date | undefined {
  const valid = validDate(value);
  if (valid === "") return undefined;
  const [year, month, day] = valid.split("-").map(Number) as [number, number, number];
  return new Date(year, month - 1, day);
}

/**
 * An event's date, shown day/month/year as the track shows it and picked from the kit's month calendar: the
 * engine's own date field writes the date in the engine's language, whatever the page's.
 */
export function EventDateField({ value, onChange }: { value: string; onChange: (value: string) => void }) {
  const tr = useTranslate();
  const { t } = useLocale();
  const [open, setOpen] = useState(false);
  const day = dayOf(value);
  const pick = (next: string) => {
    onChange(next);
    setOpen(false);
  };
  // Escape closes the calendar alone, not the event's form around it.
  const keepEscape = (event: KeyboardEvent) => {
    if (event.key === "Escape") event.stopPropagation();
  };
  return (
    <Popover open={open} onOpenChange={setOpen}>
      <PopoverTrigger asChild>
        <Button type="button" variant="outline" size="sm" aria-label={tr("Data do evento")} className="justify-start font-normal">
          {day === undefined ? tr("Sem data") : formatEventDate(value)}
        </Button>
      </PopoverTrigger>
      <PopoverContent className="w-auto p-0" aria-label={tr("Data do evento")} onKeyDown={keepEscape}>
        <Calendar
          mode="single"
          autoFocus
          selected={day}
          defaultMonth={day}
          onSelect={(chosen: Date | undefined) => chosen && pick(localDate(0, chosen))}
        />
        <div className="flex justify-end border-t p-2">
          <Button type="button" variant="ghost" size="sm" disabled={day === undefined} onClick={() => pick("")}>
            {t("common.clear")}
          </Button>
        </div>
      </PopoverContent>
    </Popover>
  );
}
