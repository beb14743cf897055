import { ChevronDownIcon } from "lucide-react";
import { useEffect, useReducer, useState } from "react";
import { useLocale } from "../../i18n/locale-context";
import { Button } from "../../ui/button";
import { Label } from "../../ui/label";
import {
  DropdownMenu,
  DropdownMenuContent,
  DropdownMenuRadioGroup,
  DropdownMenuRadioItem,
  DropdownMenuTrigger,
} from "../../ui/dropdown-menu";
import { Switch } from "../../ui/switch";
import {
  checkForUpdate,
  getDesktopSettings,
  installUpdate,
  setDesktopAutostart,
  setSearchShortcut,
  showDesktopSearch,
} from "../../desktop/bridge";
import type { DesktopSettings } from "../../desktop/records";
import {
  nextUpdateBox,
  retryAccelerator,
  SHORTCUT_CHOICES,
  SHORTCUT_OFF,
  shortcutChoice,
  shortcutToSend,
  UPDATE_IDLE,
  updateMessage,
} from "./settings-rules";
import { useCreateStickyNote } from "./sticky-note-creation";

function ErrorLine({ children }: { children: string }) {
  return (
    <p role="alert" className="rounded-md border border-destructive/40 bg-destructive/10 px-3 py-2 text-sm text-destructive">
      {children}
    </p>
  );
}

/** The update box: check, then install what the feed offers; the program restarts into it. */
function UpdateBox() {
  const { t } = useLocale();
  const [box, step] = useReducer(nextUpdateBox, UPDATE_IDLE);
  const busy = box.phase === "checking" || box.phase === "installing";
  const message = updateMessage(box);

  const check = async () => {
    step({ type: "check" });
    try {
      step({ type: "checked", found: await checkForUpdate() });
    } catch {
      step({ type: "failed" });
    }
  };

  const install = async () => {
    step({ type: "install" });
    try {
      const installed = await installUpdate();
      if (installed === null) {
        step({ type: "nothing-to-install" });
        return;
      }
      step({ type: "installed" });
      await installed.restart();
    } catch {
      step({ type: "failed" });
    }
  };

  return (
    <section data-desktop-updates="" className="flex flex-col gap-3 rounded-lg border p-4">
      <div className="flex flex-col gap-1">
        <h3 className="text-sm font-medium">{t("desktop.updateTitle")}</h3>
        <p className="text-sm text-muted-foreground">{t("desktop.updateDescription")}</p>
      </div>
      <div className="flex flex-wrap items-center gap-3">
        <Button variant="outline" disabled={busy} onClick={() => void check()}>
          {box.phase === "checking" ? t("desktop.updateChecking") : t("desktop.updateCheck")}
        </Button>
        {message === "available" && box.found?.available === true && (
          <Button disabled={busy} onClick={() => void install()}>
            {box.phase === "installing" ? t("desktop.updateInstalling") : t("desktop.updateInstall")}
          </Button>
        )}
      </div>
      <div aria-live="polite" className="text-sm">
        {message === "up-to-date" && <p>{t("desktop.updateUpToDate")}</p>}
        {message === "available" && box.found?.available === true && (
          <p>{t("desktop.updateAvailable", { version: box.found.version })}</p>
        )}
        {message === "installed" && <p>{t("desktop.updateInstalled")}</p>}
      </div>
      {box.failed && <ErrorLine>{t("desktop.updateError")}</ErrorLine>}
    </section>
  );
}

/** The desktop program's settings: start at login, the search shortcut, the search window, sticky notes, updates. */
export function DesktopSettingsCard() {
  const { t } = useLocale();
  const { createStickyNote, busy: creating } = useCreateStickyNote();
  const [settings, setSettings] = useState<DesktopSettings | null>(null);
  const [loading, setLoading] = useState(true);
  const [changing, setChanging] = useState(false);
  const [loadError, setLoadError] = useState(false);
  const [autostartError, setAutostartError] = useState(false);
  // The accelerator last asked for here; undefined until one was.
  const [asked, setAsked] = useState<string | null | undefined>(undefined);

  useEffect(() => {
    let live = true;
    getDesktopSettings()
      .then((answer) => {
        if (live) setSettings(answer);
      })
      .catch(() => {
        if (live) setLoadError(true);
      })
      .finally(() => {
        if (live) setLoading(false);
      });
    return () => {
      live = false;
    };
  }, []);

  const changeAutostart = async (enabled: boolean) => {
    setChanging(true);
    setLoadError(false);
    setAutostartError(false);
    try {
      setSettings(await setDesktopAutostart(enabled));
    } catch {
      setAutostartError(true);
    } finally {
      setChanging(false);
    }
  };

  const sendShortcut = async (accelerator: string | null) => {
    setChanging(true);
    setLoadError(false);
    setAsked(accelerator);
    try {
      setSettings(await setSearchShortcut(accelerator));
    } catch {
      setLoadError(true);
    } finally {
      setChanging(false);
    }
  };

  const current = settings === null ? null : shortcutChoice(settings);
  const choiceLabel = (choice: string) =>
    choice === SHORTCUT_OFF
      ? t("desktop.shortcutDisabled")
      : (SHORTCUT_CHOICES.find((known) => known.value === choice)?.label ?? choice);

  const chooseShortcut = (choice: string) => {
    const accelerator = shortcutToSend(choice, settings);
    if (accelerator !== undefined) void sendShortcut(accelerator);
  };

  return (
    <section data-desktop-settings="" className="flex flex-col gap-5 rounded-xl border bg-card p-6 text-card-foreground">
      <div className="flex flex-col gap-1">
        <h2 className="text-lg font-semibold tracking-tight">{t("desktop.settingsTitle")}</h2>
        <p className="text-sm text-muted-foreground">{t("desktop.settingsDescription")}</p>
      </div>

      {loadError && <ErrorLine>{t("desktop.settingsLoadError")}</ErrorLine>}

      <div className="flex items-start justify-between gap-4">
        <div className="flex flex-col gap-1">
          <Label htmlFor="desktop-autostart">{t("desktop.autostartTitle")}</Label>
          <p className="text-sm text-muted-foreground">{t("desktop.autostartDescription")}</p>
        </div>
        <Switch
          id="desktop-autostart"
          checked={settings?.autostartEnabled ?? false}
          disabled={loading || changing}
          onCheckedChange={(enabled) => {
            if (enabled !== (settings?.autostartEnabled ?? false)) void changeAutostart(enabled);
          }}
        />
      </div>
      {autostartError && <ErrorLine>{t("desktop.autostartError")}</ErrorLine>}

      <div className="flex flex-col gap-2">
        <Label htmlFor="desktop-shortcut">{t("desktop.shortcutTitle")}</Label>
        {/* A menu rather than a select: choosing the entry already chosen must reach the card too. */}
        <DropdownMenu>
          <DropdownMenuTrigger asChild disabled={loading || changing}>
            <Button id="desktop-shortcut" variant="outline" className="w-64 justify-between">
              <span>{current === null ? "" : choiceLabel(current)}</span>
              <ChevronDownIcon className="opacity-60" />
            </Button>
          </DropdownMenuTrigger>
          <DropdownMenuContent align="start" className="w-64">
            <DropdownMenuRadioGroup value={current ?? ""}>
              {[...SHORTCUT_CHOICES.map((choice) => choice.value), SHORTCUT_OFF].map((choice) => (
                <DropdownMenuRadioItem key={choice} value={choice} onSelect={() => chooseShortcut(choice)}>
                  {choiceLabel(choice)}
                </DropdownMenuRadioItem>
              ))}
            </DropdownMenuRadioGroup>
          </DropdownMenuContent>
        </DropdownMenu>
        {settings?.shortcutIssue === "unavailable" && (
          <div
            role="alert"
            className="flex flex-wrap items-center gap-3 rounded-md border border-destructive/40 bg-destructive/10 px-3 py-2 text-sm text-destructive"
          >
            <span className="flex-1">{t("desktop.shortcutUnavailable")}</span>
            <Button
              variant="outline"
              size="sm"
              disabled={changing}
              onClick={() => void sendShortcut(retryAccelerator(asked, settings))}
            >
              {t("common.retry")}
            </Button>
          </div>
        )}
        <p className="text-sm text-muted-foreground">{t("desktop.shortcutHint")}</p>
      </div>

      <p className="text-sm text-muted-foreground">{t("desktop.backgroundHint")}</p>

      <div className="flex flex-wrap gap-2">
        <Button variant="outline" disabled={loading} onClick={() => void showDesktopSearch().catch(() => undefined)}>
          {t("desktop.openSearch")}
        </Button>
        <Button variant="outline" disabled={loading || creating} onClick={createStickyNote}>
          {t("desktop.stickyNew")}
        </Button>
      </div>

      <UpdateBox />
    </section>
  );
}
