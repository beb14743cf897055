import { Link } from "@tanstack/react-router";
import { BotIcon, LogOutIcon, UserIcon, UserRoundIcon } from "lucide-react";
import { useContext, useState } from "react";
import { AuthContext, displayName } from "../../frame/session/auth-context";
import { THEMES } from "../../frame/theme/theme";
import { useTheme } from "../../frame/theme/theme-provider";
import { CompactLanguageChoice } from "../language";
import { useLocale, useTranslate } from "../../i18n/locale-context";
import { Button } from "../../ui/button";
import { Popover, PopoverContent, PopoverTrigger } from "../../ui/popover";
import { initials } from "./workspace-rules";

/** The web client's version as the menu shows it. */
export const WEB_CLIENT_VERSION = "0.15.0";

const THEME_KEYS = { light: "theme.light", dark: "theme.dark", system: "theme.system" } as const;

/** Who is signed in, with the account pages, theme, language and signing out. */
export function UserMenu({ workspaceId }: { workspaceId?: string }) {
  const { t, locale } = useLocale();
  const tr = useTranslate();
  // Pages without a signed-in session source (tests, auxiliary pages) simply show no menu.
  const auth = useContext(AuthContext);
  const { theme, setTheme } = useTheme();
  const [open, setOpen] = useState(false);
  const user = auth?.user ?? null;
  if (auth === null || user === null) return null;
  const { logout } = auth;

  const name = displayName(user);
  const letters = initials(user.name ?? "", locale);
  const item =
    "flex w-full items-center gap-2 rounded-md px-2 py-1.5 text-sm outline-none hover:bg-accent focus-visible:bg-accent";
  const close = () => setOpen(false);

  return (
    <Popover open={open} onOpenChange={setOpen}>
      <PopoverTrigger asChild>
        <button
          type="button"
          data-user-menu=""
          title={name}
          className="flex w-full min-w-0 items-center gap-2 rounded-md p-1.5 text-left outline-none hover:bg-accent focus-visible:ring-2 focus-visible:ring-ring/60"
        >
          <span
            aria-hidden
            className="flex size-8 shrink-0 items-center justify-center rounded-full bg-primary/15 text-xs font-semibold text-primary"
          >
            {letters === "?" ? <UserRoundIcon className="size-4" /> : letters}
          </span>
          <span className="grid min-w-0">
            <span className="truncate text-sm font-medium">{name}</span>
            <span className="truncate text-xs text-muted-foreground">{user.email ?? tr("Kelbor SSO")}</span>
          </span>
        </button>
      </PopoverTrigger>
      <PopoverContent aria-label={t("account.title")} role="dialog" align="start" side="top" className="grid w-64 gap-1 p-2">
        {workspaceId ? (
          <>
            <Link
              className={item}
              to="/w/$workspaceId/account"
              params={{ workspaceId }}
              search={{ tab: "geral" }}
              onClick={close}
            >
              <UserIcon className="size-4" />
              {t("account.title")}
            </Link>
            <Link
              className={item}
              to="/w/$workspaceId/account"
              params={{ workspaceId }}
              search={{ tab: "assistentes" }}
              onClick={close}
            >
              <BotIcon className="size-4" />
              {tr("Conectar assistente")}
            </Link>
          </>
        ) : (
          <>
            <Link className={item} to="/conta" onClick={close}>
              <UserIcon className="size-4" />
              {t("account.title")}
            </Link>
            <Link className={item} to="/conta/conexoes" onClick={close}>
              <BotIcon className="size-4" />
              {tr("Conectar assistente")}
            </Link>
          </>
        )}
        <div className="flex items-center justify-between gap-2 px-2 py-1.5">
          <span className="text-xs text-muted-foreground">{t("theme.label")}</span>
          <div role="group" aria-label={t("theme.label")} className="flex gap-1">
            {THEMES.map((option) => (
              <Button
                key={option}
                variant={option === theme ? "secondary" : "ghost"}
                size="xs"
                aria-pressed={option === theme}
                aria-label={tr("{{value1}}: {{value2}}", { value1: t("theme.label"), value2: t(THEME_KEYS[option]) })}
                onClick={() => setTheme(option)}
              >
                {t(THEME_KEYS[option])}
              </Button>
            ))}
          </div>
        </div>
        <CompactLanguageChoice className="px-2 py-1.5" />
        <div role="separator" className="my-1 h-px bg-border" />
        <button
          type="button"
          className={item}
          onClick={() => {
            close();
            void logout();
          }}
        >
          <LogOutIcon className="size-4" />
          {tr("Sair da conta")}
        </button>
        <p className="px-2 pt-1 text-xs text-muted-foreground">{`Vindra v${WEB_CLIENT_VERSION}`}</p>
      </PopoverContent>
    </Popover>
  );
}

/** The shell's slot for the sidebar's foot. */
export function UserMenuSlot({ workspaceId }: { workspaceId: string }) {
  return <UserMenu workspaceId={workspaceId} />;
}
