import type { StickyNoteKey } from "@vindra/i18n/sticky-note";
import { isApiRequestError } from "../../api/client/error";
import { apiErrorMessage } from "../../api/client/messages";
import { closeStickyNote, listenStickyCloseRequested, openDesktopDocument, setStickyNotePinned } from "../../desktop/bridge";
import { listenWhileMounted } from "../../desktop/listen-while-mounted";
import { keysBefore } from "../../desktop/records";
import { keysArrived } from "../../frame/arriving-keys";
import { holdUnsavedWork } from "../../frame/unsaved-work";
import type { StickyNoteAddress } from "./address";
import { button, el, icon, setAttributes } from "./dom";
import type { NoteEditor, NoteStatus } from "./note-editor";

/*
 * What a note window shows, drawn straight into the DOM: the wait, the reason a note is not shown, and the
 * note itself over its editor. Each view is made once and brought up to date from the editor's state and the
 * page's texts; `dispose` undoes what it registered.
 */

export type Texts = (key: StickyNoteKey) => string;

export interface View {
  element: HTMLElement;
  /** Draws the view again in the current texts and state. */
  update(): void;
  dispose(): void;
}

/** Runs `close` on every close request of the window, told how many key releases it had handed over. */
const listenCloseRequests = (close: (keys: number) => void): (() => void) =>
  listenWhileMounted(listenStickyCloseRequested, (payload) => close(keysBefore(payload)));

export const isAccessRefusal = (error: unknown, statuses: readonly number[]) =>
  isApiRequestError(error) && statuses.includes(error.status);

/** Statuses of a failed save or reload that mean the note is out of reach. */
export const isLostAccess = (error: unknown) => isAccessRefusal(error, [401, 403]);

/** The full-page wait: the product mark, a label and an indeterminate progress bar. */
export function splashView(label: () => string): View {
  const text = el("p", { className: "text-sm text-muted-foreground" });
  const element = el(
    "div",
    {
      className: "flex min-h-screen flex-col items-center justify-center gap-4 bg-background p-6",
      attrs: { "data-slot": "splash", role: "status", "aria-live": "polite" },
    },
    el("img", { className: "size-12 dark:hidden", attrs: { src: "/brand/vindra-logo.svg", alt: "" } }),
    el("img", { className: "size-12 hidden dark:block", attrs: { src: "/brand/vindra-logo-dark.svg", alt: "" } }),
    text,
    el(
      "div",
      { className: "h-1 w-40 overflow-hidden rounded-full bg-muted", attrs: { "aria-hidden": "true" } },
      el("div", { className: "vd-progress-bar h-full w-2/5 rounded-full bg-primary" }),
    ),
  );
  const update = () => void (text.textContent = label());
  update();
  return { element, update, dispose: () => undefined };
}

/** A lock, the reason, and a way to close the window that always works. */
export function unavailableView(t: Texts, message: () => string): View {
  let closing = false;
  const text = el("p", { className: "max-w-72 text-sm text-muted-foreground" });
  const close = () => {
    if (closing) return;
    closing = true;
    update();
    closeStickyNote().catch(() => {
      closing = false;
      update();
    });
  };
  const closeButton = button("outline", "sm", close);
  const element = el(
    "main",
    {
      className: "flex h-full flex-col items-center justify-center gap-3 p-6 text-center",
      attrs: { "data-sticky-unavailable": "" },
    },
    icon("lock", "size-7 text-muted-foreground"),
    text,
    closeButton,
  );
  const update = () => {
    text.textContent = message();
    closeButton.textContent = t("desktop.stickyClose");
    closeButton.disabled = closing;
  };
  update();
  return { element, update, dispose: listenCloseRequests(close) };
}

const STATUS_KEYS = {
  loading: "common.loading",
  saved: "common.saved",
  saving: "common.saving",
  dirty: "desktop.stickyDirty",
  error: "desktop.stickySaveError",
  conflict: "desktop.stickyConflictStatus",
} as const satisfies Record<NoteStatus, StickyNoteKey>;

const DOT_CLASSES: Record<NoteStatus, string> = {
  loading: "bg-muted-foreground",
  saved: "bg-success",
  saving: "bg-primary",
  dirty: "bg-primary",
  error: "bg-destructive",
  conflict: "bg-destructive",
};

const STRIP = "px-4 py-1.5 text-[11.5px] leading-snug";
const ALERT = `${STRIP} bg-destructive/10 text-destructive`;

/** Puts `wanted` (in order) in `parent` and takes out every other child, never moving one that stays. */
function placeChildren(parent: Element, wanted: readonly (Node | false)[]): void {
  const nodes = wanted.filter((node): node is Node => node !== false);
  for (const child of [...parent.childNodes]) if (!nodes.includes(child)) child.remove();
  let at = parent.firstChild;
  for (const node of nodes) {
    if (node === at) at = at.nextSibling;
    else parent.insertBefore(node, at);
  }
}

export interface NoteViewOptions {
  editor: NoteEditor;
  address: StickyNoteAddress;
  locked: boolean;
  t: Texts;
  notify: (message: string) => void;
}

/** The note: its text area over the editor, the strips that say what stands, and the window's buttons. */
export function noteView({ editor, address, locked, t, notify }: NoteViewOptions): View {
  let pinned = address.pinned;
  let closeStarted = false;
  let closing = false;
  let closeFailed = false;

  /** `keys`: the key releases to wait for first, the last keys maybe typed into the note. */
  const close = async (keys = 0) => {
    if (closeStarted) return;
    closeStarted = true;
    closeFailed = false;
    update();
    try {
      // The text area takes the keys still on their way before it stops taking any.
      await keysArrived(keys);
      closing = true;
      update();
      if (!locked) await editor.flush();
      await closeStickyNote();
    } catch {
      closeStarted = false;
      closing = false;
      closeFailed = true;
      update();
    }
  };

  const togglePin = async () => {
    const next = !pinned;
    try {
      await editor.flush();
    } catch {
      notify(t("desktop.stickyPinError"));
      return;
    }
    pinned = next;
    update();
    // On success the window is made again with the new setting, and this page with it.
    setStickyNotePinned(next).catch(() => {
      pinned = !next;
      update();
      notify(t("desktop.stickyPinError"));
    });
  };

  const openPage = () => {
    openDesktopDocument({ workspaceId: address.workspaceId, documentId: address.documentId }).catch(() =>
      notify(t("desktop.openError")),
    );
  };

  const onKeyDown = (event: KeyboardEvent) => {
    const key = event.key.toLowerCase();
    if ((event.ctrlKey || event.metaKey) && !event.altKey && (key === "z" || key === "y")) {
      // The note's own history: the engine's is not offered on these keys in the program's web view.
      event.preventDefault();
      if (key === "z" && !event.shiftKey) editor.undo();
      else editor.redo();
      return;
    }
    if ((event.ctrlKey || event.metaKey) && key === "s") {
      event.preventDefault();
      editor.flush().catch(() => undefined);
    }
  };

  const readOnlyStrip = el("div", { className: `${STRIP} bg-muted text-muted-foreground` });
  const draftText = el("span", { className: "grow" });
  const useDraft = button("outline", "xs", () => editor.useDraft());
  const discardDraft = button("ghost", "xs", () => editor.discardDraft());
  const draftStrip = el(
    "div",
    { className: `${STRIP} flex flex-wrap items-center gap-2 bg-accent text-accent-foreground`, attrs: { role: "status" } },
    icon("info", "size-3.5 shrink-0"),
    draftText,
    useDraft,
    discardDraft,
  );
  const textArea = el("textarea", {
    className:
      "min-h-0 grow resize-none border-0 bg-transparent px-5 pt-[18px] pb-6 text-[14px] leading-[1.62] outline-none placeholder:text-muted-foreground",
    attrs: { spellcheck: "true" },
    on: {
      input: () => editor.change(textArea.value),
      keydown: onKeyDown,
    },
  });
  const saveAlert = el("div", { className: ALERT, attrs: { role: "alert" } });
  const conflictAlert = el("div", { className: ALERT, attrs: { role: "alert" } });
  const closeAlert = el("div", { className: ALERT, attrs: { role: "alert" } });
  const dot = el("span", { attrs: { "aria-hidden": "true" } });
  const statusText = el("span", { attrs: { "data-sticky-status": "" } });
  const statusLine = el("div", { attrs: { role: "status", "aria-live": "polite" } }, dot, statusText);
  const retry = button("ghost", "xs", () => void editor.flush().catch(() => undefined));
  const reload = button("outline", "xs", () => void editor.reload());
  const openButton = button("ghost", "icon", openPage, icon("external-link"));
  const pinButton = button("ghost", "icon", () => void togglePin(), icon("pin"));
  const closeButton = button("ghost", "icon", () => void close(), icon("x"));
  const footer = el("footer", { className: "flex items-center gap-1 border-t px-3 py-1.5" });
  const element = el("main", { className: "flex h-full flex-col bg-background", attrs: { "data-sticky-note": "" } });

  const name = (control: HTMLButtonElement, label: string) => setAttributes(control, { "aria-label": label, title: label });

  function update() {
    const state = editor.snapshot();
    const { status } = state;
    setAttributes(element, { "data-status": status });
    readOnlyStrip.textContent = t("desktop.stickyReadOnly");
    draftText.textContent = t("desktop.stickyDraftFound");
    useDraft.textContent = t("desktop.stickyUseDraft");
    discardDraft.textContent = t("desktop.stickyDiscardDraft");
    // Set only when it differs, so the caret stays where the person left it.
    if (textArea.value !== state.text) textArea.value = state.text;
    textArea.readOnly = locked || status === "conflict" || status === "loading" || closing;
    const placeholder = t("desktop.stickyPlaceholder");
    setAttributes(textArea, { placeholder, "aria-label": placeholder });
    if (status === "error") saveAlert.textContent = apiErrorMessage(state.error, t("desktop.stickySaveError"));
    conflictAlert.textContent = t("desktop.stickyConflict");
    closeAlert.textContent = t("desktop.stickyCloseError");
    const failing = status === "error" || status === "conflict";
    statusLine.className = `flex grow items-center gap-2 text-xs ${failing ? "text-destructive" : "text-muted-foreground"}`;
    dot.className = `size-2 rounded-full ${DOT_CLASSES[status]}`;
    statusText.textContent = t(STATUS_KEYS[status]);
    retry.textContent = t("common.retry");
    reload.textContent = t("desktop.stickyReload");
    name(openButton, t("desktop.stickyOpenPage"));
    name(pinButton, pinned ? t("desktop.stickyUnpin") : t("desktop.stickyPin"));
    pinButton.classList.toggle("text-primary", pinned);
    setAttributes(pinButton, { "aria-pressed": pinned ? "true" : "false" });
    name(closeButton, t("desktop.stickyClose"));
    for (const control of [openButton, pinButton, closeButton]) control.disabled = closing;
    placeChildren(footer, [
      statusLine,
      status === "error" && retry,
      status === "conflict" && reload,
      openButton,
      pinButton,
      closeButton,
    ]);
    placeChildren(element, [
      locked && readOnlyStrip,
      state.staleDraft !== null && draftStrip,
      textArea,
      status === "error" && saveAlert,
      status === "conflict" && conflictAlert,
      closeFailed && closeAlert,
      footer,
    ]);
  }

  update();
  const stops = [
    editor.subscribe(update),
    listenCloseRequests((keys) => void close(keys)),
    // The program quitting saves the note as it is; the window stays open to come back at the next start.
    locked ? () => undefined : holdUnsavedWork(() => editor.flush()),
  ];
  return {
    element,
    update,
    dispose: () => {
      stops.forEach((stop) => stop());
      editor.dispose();
    },
  };
}

/** One notice at a time at the foot of the window; a newer one replaces it and starts the 6 s over. */
export function noticeArea(closeLabel: () => string): {
  element: HTMLElement;
  notify: (message: string) => void;
  /** Names the dismiss button again, in the current language. */
  update: () => void;
} {
  const element = el("div", {
    className: "pointer-events-none fixed inset-x-0 bottom-4 z-[13000] flex justify-center px-4",
    attrs: { "data-slot": "notice-area", "aria-live": "polite" },
  });
  let timer = 0;
  const dismiss = () => {
    window.clearTimeout(timer);
    element.replaceChildren();
  };
  const notify = (message: string) => {
    const dismissButton = el(
      "button",
      {
        className:
          "rounded-sm p-0.5 text-muted-foreground hover:text-foreground focus-visible:ring-2 focus-visible:ring-ring/40 focus-visible:outline-none",
        attrs: { type: "button", "aria-label": closeLabel() },
        on: { click: dismiss },
      },
      icon("x", "size-4"),
    );
    element.replaceChildren(
      el(
        "div",
        {
          className:
            "pointer-events-auto flex max-w-md items-start gap-3 rounded-lg border border-destructive/40 bg-popover py-2.5 pr-2 pl-3.5 text-sm text-popover-foreground shadow-lg",
          attrs: { "data-slot": "notice", "data-tone": "error", role: "alert" },
        },
        el("span", { className: "mt-1.5 size-2 shrink-0 rounded-full bg-destructive", attrs: { "aria-hidden": "true" } }),
        el("p", { className: "flex-1 break-words" }, message),
        dismissButton,
      ),
    );
    window.clearTimeout(timer);
    timer = window.setTimeout(dismiss, 6_000);
  };
  const update = () => element.querySelector("button")?.setAttribute("aria-label", closeLabel());
  return { element, notify, update };
}
