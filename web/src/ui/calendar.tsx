import { ChevronLeftIcon, ChevronRightIcon } from "lucide-react";
import type { ComponentProps } from "react";
import { DayPicker } from "react-day-picker";
import { enUS, es, ptBR } from "react-day-picker/locale";
import type { Locale } from "@vindra/i18n";
import { useKitTexts } from "./kit-texts";
import { buttonVariants } from "./button";
import { cn } from "./cn";

const DATE_LOCALES = { "pt-BR": ptBR, en: enUS, es } satisfies Record<Locale, unknown>;

/** A month grid in the page's language, outside days shown, with a plain caption and ghost navigation. */
export function Calendar({
  className,
  classNames,
  showOutsideDays = true,
  captionLayout = "label",
  ...props
}: ComponentProps<typeof DayPicker>) {
  const { language } = useKitTexts();
  const navButton = cn(buttonVariants({ variant: "ghost", size: "icon-sm" }), "aria-disabled:opacity-50");
  return (
    <DayPicker
      data-slot="calendar"
      locale={DATE_LOCALES[language]}
      showOutsideDays={showOutsideDays}
      captionLayout={captionLayout}
      className={cn("p-3 [--cell-size:2rem]", className)}
      classNames={{
        root: "w-fit",
        months: "relative flex flex-col gap-4 sm:flex-row",
        month: "flex w-full flex-col gap-4",
        nav: "absolute inset-x-0 top-0 flex w-full items-center justify-between gap-1",
        button_previous: navButton,
        button_next: navButton,
        month_caption: "flex h-(--cell-size) w-full items-center justify-center px-(--cell-size)",
        caption_label: "text-sm font-medium select-none",
        month_grid: "w-full border-collapse",
        weekdays: "flex",
        weekday: "flex-1 rounded-md text-[0.8rem] font-normal text-muted-foreground select-none",
        week: "mt-1 flex w-full",
        day: "relative aspect-square size-(--cell-size) p-0 text-center select-none",
        day_button: cn(
          buttonVariants({ variant: "ghost", size: "icon" }),
          "size-(--cell-size) font-normal aria-selected:bg-primary aria-selected:text-primary-foreground",
        ),
        today: "rounded-md bg-accent text-accent-foreground",
        outside: "text-muted-foreground aria-selected:text-muted-foreground",
        disabled: "text-muted-foreground opacity-50",
        hidden: "invisible",
        ...classNames,
      }}
      components={{
        Chevron: ({ orientation, className: chevronClass }) =>
          orientation === "left" ? (
            <ChevronLeftIcon className={cn("size-4", chevronClass)} />
          ) : (
            <ChevronRightIcon className={cn("size-4", chevronClass)} />
          ),
      }}
      {...props}
    />
  );
}
