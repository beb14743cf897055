import type { UpdateCheck } from "../../desktop/bridge";
import type { DesktopSettings } from "../../desktop/records";

/*
 * The decisions of the desktop settings card, apart from its controls: what choosing a search shortcut
 * sends, what its retry sends, and the states of the update box.
 */

export const SHORTCUT_OFF = "disabled";

/** The card's choices in order: the value sent and the label shown (the last one is translated). */
export const SHORTCUT_CHOICES = [
  { value: "CommandOrControl+Shift+Space", label: "Ctrl+Shift+Space" },
  { value: "CommandOrControl+Shift+K", label: "Ctrl+Shift+K" },
  { value: "CommandOrControl+Alt+Space", label: "Ctrl+Alt+Space" },
] as const;

/** The select's value for the settings: the accelerator, or the off choice when there is none. */
export const shortcutChoice = (settings: DesktopSettings): string => settings.searchShortcut ?? SHORTCUT_OFF;

/** The accelerator a choice stands for; the off choice is sent as null. */
export const acceleratorOf = (choice: string): string | null => (choice === SHORTCUT_OFF ? null : choice);

/**
 * The accelerator to send for a choice, or undefined when there is nothing to send: the choice is the
 * accelerator already in force and no registration failed.
 */
export function shortcutToSend(choice: string, settings: DesktopSettings | null): string | null | undefined {
  const accelerator = acceleratorOf(choice);
  if (settings !== null && settings.shortcutIssue === null && settings.searchShortcut === accelerator) return undefined;
  return accelerator;
}

/**
 * What the retry of a failed registration sends: the accelerator last asked for on this card. A failed
 * registration leaves the settings naming the accelerator still in force, which is not the one that failed;
 * only when nothing was asked here (it failed at start) do the settings name the failed one.
 */
export function retryAccelerator(asked: string | null | undefined, settings: DesktopSettings): string | null {
  return asked === undefined ? settings.searchShortcut : asked;
}

export type UpdatePhase = "idle" | "checking" | "installing" | "installed";

export interface UpdateBox {
  phase: UpdatePhase;
  /** The last answer of a check, or of an install that found nothing to install. */
  found: UpdateCheck | null;
  failed: boolean;
}

export type UpdateStep =
  | { type: "check" }
  | { type: "checked"; found: UpdateCheck }
  | { type: "install" }
  | { type: "installed" }
  | { type: "nothing-to-install" }
  | { type: "failed" };

export const UPDATE_IDLE: UpdateBox = { phase: "idle", found: null, failed: false };

export function nextUpdateBox(box: UpdateBox, step: UpdateStep): UpdateBox {
  switch (step.type) {
    case "check":
      return { phase: "checking", found: box.found, failed: false };
    case "checked":
      return { phase: "idle", found: step.found, failed: false };
    case "install":
      return { phase: "installing", found: box.found, failed: false };
    case "installed":
      return { phase: "installed", found: box.found, failed: false };
    case "nothing-to-install":
      // The feed no longer offers anything: this version is the latest, and no restart is announced.
      return { phase: "idle", found: { available: false }, failed: false };
    case "failed":
      return { phase: "idle", found: box.found, failed: true };
  }
}

/** What the box says beside its buttons. */
export type UpdateMessage = "up-to-date" | "available" | "installed" | null;

export function updateMessage(box: UpdateBox): UpdateMessage {
  if (box.phase === "installed") return "installed";
  if (box.phase === "checking" || box.found === null) return null;
  return box.found.available ? "available" : "up-to-date";
}
