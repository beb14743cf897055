import { LOCALE_DISPLAY_NAMES, LOCALE_SHORT_LABELS, LOCALES } from "@vindra/i18n";
import { ChevronDownIcon, GlobeIcon } from "lucide-react";
import { Button } from "../../ui/button";
import { cn } from "../../ui/cn";
import {
  DropdownMenu,
  DropdownMenuContent,
  DropdownMenuRadioGroup,
  DropdownMenuRadioItem,
  DropdownMenuTrigger,
} from "../../ui/dropdown-menu";
import { Tooltip, TooltipContent, TooltipTrigger } from "../../ui/tooltip";
import { isSupportedLocale } from "../../i18n/locale";
import { useLocale } from "../../i18n/locale-context";

/** The sign-in page's and the profile's language choice: a globe button with the language's name. */
export function LanguageDropdown({ className }: { className?: string }) {
  const { locale, setLocale, t } = useLocale();
  const name = LOCALE_DISPLAY_NAMES[locale];
  return (
    <DropdownMenu>
      <DropdownMenuTrigger asChild>
        <Button variant="ghost" size="sm" aria-label={`${t("language.label")}: ${name}`} className={className}>
          <GlobeIcon />
          <span>{name}</span>
          <ChevronDownIcon className="opacity-60" />
        </Button>
      </DropdownMenuTrigger>
      <DropdownMenuContent align="end" sideOffset={6} collisionPadding={12} className="w-48">
        <DropdownMenuRadioGroup
          aria-label={t("language.label")}
          value={locale}
          onValueChange={(value) => {
            if (isSupportedLocale(value) && value !== locale) setLocale(value);
          }}
        >
          {LOCALES.map((option) => (
            <DropdownMenuRadioItem key={option} value={option} lang={option}>
              {LOCALE_DISPLAY_NAMES[option]}
            </DropdownMenuRadioItem>
          ))}
        </DropdownMenuRadioGroup>
      </DropdownMenuContent>
    </DropdownMenu>
  );
}

/** The user menu's compact choice: PT, EN and ES, the current one pressed. */
export function CompactLanguageChoice({ className }: { className?: string }) {
  const { locale, setLocale, t } = useLocale();
  return (
    <div data-slot="language-choice" className={cn("flex items-center justify-between gap-2", className)}>
      <span className="text-xs text-muted-foreground">{t("language.label")}</span>
      <div role="group" aria-label={t("language.label")} className="flex gap-1">
        {LOCALES.map((option) => (
          <Tooltip key={option}>
            <TooltipTrigger asChild>
              <Button
                variant={option === locale ? "secondary" : "ghost"}
                size="xs"
                aria-label={LOCALE_DISPLAY_NAMES[option]}
                aria-pressed={option === locale}
                lang={option}
                onClick={() => {
                  if (option !== locale) setLocale(option);
                }}
              >
                {LOCALE_SHORT_LABELS[option]}
              </Button>
            </TooltipTrigger>
            <TooltipContent>{LOCALE_DISPLAY_NAMES[option]}</TooltipContent>
          </Tooltip>
        ))}
      </div>
    </div>
  );
}
