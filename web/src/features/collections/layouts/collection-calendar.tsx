import { ChevronLeftIcon, ChevronRightIcon, PlusIcon } from "lucide-react";
import { useMemo, useState, type MouseEvent } from "react";
import { Button, cn, useContextMenu, useLocale, useTranslate, type CollectionRecord } from "../outside";
import { formatCollectionDate } from "../model/dates";
import {
  CALENDAR_DAY_RECORDS,
  calendarCells,
  monthCaption,
  shiftMonth,
  todayText,
  weekdayNames,
  type CalendarMonth,
} from "./calendar-rules";

export interface CollectionCalendarProps {
  records: readonly CollectionRecord[];
  dateFieldId: string;
  dateFieldLabel: string;
  canEdit: boolean;
  creating: boolean;
  onOpen: (record: CollectionRecord) => void;
  /** Creates a record on a day, given as YYYY-MM-DD. */
  onCreateOnDate: (date: string) => void;
}

const monthOf = (text: string): CalendarMonth => ({ year: Number(text.slice(0, 4)), month: Number(text.slice(5, 7)) - 1 });

/** The loaded records placed on a month's days by a date field, Monday first. */
export function CollectionCalendar(props: CollectionCalendarProps) {
  const tr = useTranslate();
  const { locale, t } = useLocale();
  const menu = useContextMenu();
  const [today] = useState(todayText);
  const [shown, setShown] = useState(() => monthOf(today));
  const cells = useMemo(() => calendarCells(shown, props.records, props.dateFieldId), [shown, props.records, props.dateFieldId]);
  const weekdays = useMemo(() => weekdayNames(locale), [locale]);

  const openRecordMenu = (event: MouseEvent, record: CollectionRecord) => {
    event.stopPropagation();
    menu.openContextMenu(event, {
      ariaLabel: t("contextMenu.recordActions"),
      items: [
        { type: "item", id: "calendar-open-record", label: t("contextMenu.openDetails"), onSelect: () => props.onOpen(record) },
      ],
    });
  };

  return (
    <section
      aria-label={tr("Calendário por {{value1}}", { value1: props.dateFieldLabel })}
      data-collection-calendar=""
      className="flex flex-col gap-2"
    >
      <header className="flex items-center gap-2">
        <Button
          type="button"
          size="icon-sm"
          variant="ghost"
          aria-label={tr("Mês anterior")}
          onClick={() => setShown(shiftMonth(shown, -1))}
        >
          <ChevronLeftIcon />
        </Button>
        <Button
          type="button"
          size="icon-sm"
          variant="ghost"
          aria-label={tr("Próximo mês")}
          onClick={() => setShown(shiftMonth(shown, 1))}
        >
          <ChevronRightIcon />
        </Button>
        <h3 className="min-w-40 text-sm font-medium" aria-live="polite">
          {monthCaption(locale, shown)}
        </h3>
        <Button type="button" size="sm" variant="outline" onClick={() => setShown(monthOf(today))}>
          {tr("Hoje")}
        </Button>
      </header>
      <div className="grid grid-cols-7 overflow-hidden rounded-lg border text-sm">
        <div className="contents">
          {weekdays.map((name) => (
            <div key={name} className="border-b bg-muted/40 px-2 py-1 text-xs text-muted-foreground">
              {name}
            </div>
          ))}
        </div>
        {cells.map((cell) => {
          const label = formatCollectionDate(cell.value);
          const more = cell.records.length - CALENDAR_DAY_RECORDS;
          return (
            <div
              key={cell.value}
              data-calendar-day={cell.value}
              className={cn(
                "flex min-h-24 min-w-0 flex-col gap-0.5 border-r border-b p-1",
                !cell.inMonth && "bg-muted/30 text-muted-foreground",
              )}
              onContextMenu={(event) => {
                if (!props.canEdit) return;
                menu.openContextMenu(event, {
                  ariaLabel: t("contextMenu.dayActions"),
                  items: [
                    {
                      type: "item",
                      id: "calendar-create",
                      label: t("contextMenu.newRecordOnDate", { date: label }),
                      disabled: props.creating,
                      onSelect: () => props.onCreateOnDate(cell.value),
                    },
                  ],
                });
              }}
            >
              <div className="flex items-center justify-between">
                <span
                  aria-current={cell.value === today ? "date" : undefined}
                  className={cn(
                    "flex size-6 items-center justify-center rounded-full text-xs",
                    cell.value === today && "bg-primary font-semibold text-primary-foreground",
                  )}
                >
                  {cell.date.getUTCDate()}
                </span>
                {props.canEdit && (
                  <button
                    type="button"
                    disabled={props.creating}
                    aria-label={tr("Novo registro em {{value1}}", { value1: label })}
                    title={tr("Novo em {{value1}}", { value1: label })}
                    className="rounded p-0.5 text-muted-foreground hover:bg-muted disabled:opacity-50"
                    onClick={() => props.onCreateOnDate(cell.value)}
                  >
                    <PlusIcon className="size-3.5" />
                  </button>
                )}
              </div>
              {cell.records.slice(0, CALENDAR_DAY_RECORDS).map((record) => (
                <button
                  key={record.id}
                  type="button"
                  className="truncate rounded bg-accent px-1 py-0.5 text-left text-xs hover:bg-accent/70"
                  onClick={() => props.onOpen(record)}
                  onContextMenu={(event) => openRecordMenu(event, record)}
                >
                  {record.title || tr("Sem título")}
                </button>
              ))}
              {more > 0 && (
                <span className="px-1 text-xs text-muted-foreground">
                  +{more} {tr("neste dia")}
                </span>
              )}
            </div>
          );
        })}
      </div>
    </section>
  );
}
