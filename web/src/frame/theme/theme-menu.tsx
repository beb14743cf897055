import { MoonIcon, SunIcon } from "lucide-react";
import { useLocale } from "../../i18n/locale-context";
import { Button } from "../../ui/button";
import {
  DropdownMenu,
  DropdownMenuContent,
  DropdownMenuLabel,
  DropdownMenuRadioGroup,
  DropdownMenuRadioItem,
  DropdownMenuTrigger,
} from "../../ui/dropdown-menu";
import { isTheme, THEMES } from "./theme";
import { useTheme } from "./theme-provider";

const THEME_KEYS = { light: "theme.light", dark: "theme.dark", system: "theme.system" } as const;

/** The theme button (a moon while dark, a sun otherwise) and its light / dark / system choice. */
export function ThemeMenu({ className }: { className?: string }) {
  const { t } = useLocale();
  const { theme, resolvedTheme, setTheme } = useTheme();
  return (
    <DropdownMenu>
      <DropdownMenuTrigger asChild>
        <Button variant="ghost" size="icon-sm" aria-label={t("commands.toggleTheme")} className={className}>
          {resolvedTheme === "dark" ? <MoonIcon /> : <SunIcon />}
        </Button>
      </DropdownMenuTrigger>
      <DropdownMenuContent align="end" className="z-[1100] w-40">
        <DropdownMenuLabel>{t("theme.label")}</DropdownMenuLabel>
        <DropdownMenuRadioGroup
          aria-label={t("theme.label")}
          value={theme}
          onValueChange={(value) => {
            if (isTheme(value)) setTheme(value);
          }}
        >
          {THEMES.map((option) => (
            <DropdownMenuRadioItem key={option} value={option}>
              {t(THEME_KEYS[option])}
            </DropdownMenuRadioItem>
          ))}
        </DropdownMenuRadioGroup>
      </DropdownMenuContent>
    </DropdownMenu>
  );
}
