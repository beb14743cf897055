import {
  anyAnswer,
  isAuthSession,
  isDesktopSettings,
  isOpenDocumentTarget,
  isTokenAnswer,
  isUpdateInfo,
  orNull,
  type AuthSessionRecord,
  type DesktopSettings,
  type OpenDocumentTarget,
  type RecordCheck,
  type UpdateInfo,
} from "./records";

/*
 * The web side of the program's native commands and events. Every call goes through the script interface
 * the program puts on each window before the page's scripts run; answers and rejections (plain texts) come
 * back as the native side gave them.
 */

interface NativeEvent {
  event: string;
  payload: unknown;
}

/** The page-side interface of the program (`window.__VINDRA__`), as far as the web client uses it. */
export interface ScriptInterface {
  invoke(command: string, args?: object): Promise<unknown>;
  listen(event: string, handler: (event: NativeEvent) => void): Promise<() => void>;
  restart(): Promise<unknown>;
  startDragging(): Promise<unknown>;
  updater: {
    check(): Promise<unknown>;
    downloadAndInstall(): Promise<unknown>;
  };
}

declare global {
  interface Window {
    __VINDRA__?: ScriptInterface;
  }
}

const UNAVAILABLE = "A interface nativa do Vindra não está disponível nesta página.";

let loading: Promise<ScriptInterface> | null = null;

/** The program's script interface, looked up once for every wrapper; outside the program every call rejects. */
function scriptInterface(): Promise<ScriptInterface> {
  loading ??= Promise.resolve().then(() => {
    const found = typeof window === "undefined" ? undefined : window.__VINDRA__;
    if (found === undefined || typeof found.invoke !== "function") throw UNAVAILABLE;
    return found;
  });
  return loading;
}

function checked<T>(what: string, value: unknown, check: RecordCheck<T>): T {
  if (!check(value)) throw `A resposta de ${what} não é válida.`;
  return value;
}

/** Calls a command; an answer of the wrong shape rejects, a right one passes through as it came. */
async function call<T>(command: string, args: object | undefined, check: RecordCheck<T>): Promise<T> {
  const bridge = await scriptInterface();
  return checked(command, await bridge.invoke(command, args ?? {}), check);
}

async function run(command: string, args?: object): Promise<void> {
  await call(command, args, anyAnswer);
}

/* Sign-in */

export const desktopAuthSession = (): Promise<AuthSessionRecord | null> =>
  call("desktop_auth_session", undefined, orNull(isAuthSession));
export const desktopAuthLogin = (): Promise<AuthSessionRecord> => call("desktop_auth_login", undefined, isAuthSession);
export const desktopAuthLogout = (): Promise<void> => run("desktop_auth_logout");
export const desktopAuthAccessToken = (): Promise<string | null> => call("desktop_auth_access_token", undefined, isTokenAnswer);
export const desktopAuthRefresh = (): Promise<string | null> => call("desktop_auth_refresh", undefined, isTokenAnswer);

/* Settings */

export const getDesktopSettings = (): Promise<DesktopSettings> => call("get_desktop_settings", undefined, isDesktopSettings);
export const setSearchShortcut = (accelerator: string | null): Promise<DesktopSettings> =>
  call("set_search_shortcut", { accelerator }, isDesktopSettings);
export const setDesktopAutostart = (enabled: boolean): Promise<DesktopSettings> =>
  call("set_desktop_autostart", { enabled }, isDesktopSettings);
export const syncDesktopLocale = (locale: string): Promise<void> => run("sync_desktop_locale", { locale });

/* Search window and hand-over */

export const showDesktopSearch = (): Promise<void> => run("show_desktop_search");
export const hideDesktopSearch = (): Promise<void> => run("hide_desktop_search");
export const openDesktopDocument = (target: OpenDocumentTarget): Promise<void> =>
  run("open_desktop_document", { workspaceId: target.workspaceId, documentId: target.documentId });
export const takePendingDesktopDocument = (): Promise<OpenDocumentTarget | null> =>
  call("take_pending_desktop_document", undefined, orNull(isOpenDocumentTarget));
export const clearPendingDesktopDocument = (): Promise<void> => run("clear_pending_desktop_document");

/* Sticky notes */

export const openStickyNote = (note: { workspaceId: string; documentId: string }): Promise<void> =>
  run("open_sticky_note", { workspaceId: note.workspaceId, documentId: note.documentId });
export const setStickyNotePinned = (pinned: boolean): Promise<void> => run("set_sticky_note_pinned", { pinned });
export const closeStickyNote = (): Promise<void> => run("close_sticky_note");

/* Windows */

/** Moves the calling window with the pointer (the undecorated search window, from a pointer press). */
export async function startWindowDragging(): Promise<void> {
  const bridge = await scriptInterface();
  await bridge.startDragging();
}

/* Events: registering answers the function that stops listening. */

async function listenTo(event: string, deliver: (payload: unknown) => void): Promise<() => void> {
  const bridge = await scriptInterface();
  return bridge.listen(event, (received) => deliver(received.payload));
}

/** The payload is handed on as it came; the listener checks it before acting on it. */
export const listenOpenDocument = (callback: (payload: unknown) => void) => listenTo("desktop:open-document", callback);
export const listenSearchOpened = (callback: () => void) => listenTo("desktop:search-opened", () => callback());
export const listenCreateStickyNote = (callback: () => void) => listenTo("desktop:create-sticky-note", () => callback());
export const listenStickyCloseRequested = (callback: () => void) =>
  listenTo("desktop:sticky-close-requested", () => callback());

/* Updates (the main window only) */

export type UpdateCheck = { available: false } | { available: true; version: string; notes: string | null };

export async function checkForUpdate(): Promise<UpdateCheck> {
  const bridge = await scriptInterface();
  const offered = checked("updater.check", await bridge.updater.check(), orNull(isUpdateInfo));
  return offered === null ? { available: false } : { available: true, version: offered.version, notes: offered.notes };
}

export interface InstalledUpdate {
  info: UpdateInfo;
  /** Starts the installed version; called once the page has said that it restarts. */
  restart(): Promise<void>;
}

/** Asks the feed again and installs what it offers; null when it offered nothing, so nothing was installed. */
export async function installUpdate(): Promise<InstalledUpdate | null> {
  const bridge = await scriptInterface();
  const installed = checked("updater.downloadAndInstall", await bridge.updater.downloadAndInstall(), orNull(isUpdateInfo));
  if (installed === null) return null;
  return {
    info: installed,
    restart: async () => {
      await bridge.restart();
    },
  };
}
