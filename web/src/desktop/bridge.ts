import type { NativeCommands, NativeEvents } from "./bridge-types.generated";
import {
  anyAnswer,
  isAuthSession,
  isDesktopSettings,
  isOpenDocumentTarget,
  isTokenAnswer,
  isUpdateInfo,
  orNull,
  type AuthSession,
  type DesktopSettings,
  type OpenDocumentTarget,
  type RecordCheck,
  type UpdateInfo,
} from "./records";

/*
 * The web side of the program's native commands and events. Every call goes through the script interface
 * the program puts on each window before the page's scripts run; answers and rejections (plain texts) come
 * back as the native side gave them. Names, arguments and answers are those of the bridge's declaration
 * (manifest/bridge.json), from which the build writes `NativeCommands` and `NativeEvents`.
 */

interface NativeEvent {
  event: string;
  payload: unknown;
}

/** The page-side interface of the program (`window.__VINDRA__`), as far as the web client uses it. */
export interface ScriptInterface {
  invoke(command: string, args?: object): Promise<unknown>;
  listen(event: string, handler: (event: NativeEvent) => void): Promise<() => void>;
}

declare global {
  interface Window {
    __VINDRA__?: ScriptInterface;
    /** Who is signed in, asked by the page's inline start-up script before its code loaded. */
    __VINDRA_SESSION_ASKED__?: Promise<unknown>;
  }
}

const UNAVAILABLE = "A interface nativa do Vindra não está disponível nesta página.";

let loading: Promise<ScriptInterface> | null = null;
let found: ScriptInterface | null = null;

/** The program's script interface, looked up once for every wrapper; outside the program every call rejects. */
function scriptInterface(): Promise<ScriptInterface> {
  loading ??= Promise.resolve().then(() => {
    const candidate = typeof window === "undefined" ? undefined : window.__VINDRA__;
    if (candidate === undefined || typeof candidate.invoke !== "function") throw UNAVAILABLE;
    found = candidate;
    return candidate;
  });
  return loading;
}

/**
 * A rejection never goes unseen: each is logged with its command, then handed on unchanged for the caller to
 * show its own text or to go on without the answer.
 */
function logged(what: string): (reason: unknown) => never {
  return (reason) => {
    console.warn(`${what}: ${String(reason)}`);
    throw reason;
  };
}

type Command = keyof NativeCommands;
type Arguments<Name extends Command> = NativeCommands[Name]["args"];
type Answer<Name extends Command> = NativeCommands[Name]["answer"];

/** Calls a command; an answer of the wrong shape rejects, a right one passes through as it came. */
async function call<Name extends Command>(
  command: Name,
  args: Arguments<Name>,
  check: RecordCheck<Answer<Name>>,
): Promise<Answer<Name>> {
  // Once the interface is known the call leaves at once, in the caller's task: a request's token call then goes
  // out before the drawing its caller's state changes schedule, and its round trip overlaps that drawing
  // instead of following it.
  const known = found;
  const answered =
    known !== null
      ? new Promise<unknown>((settle) => settle(known.invoke(command, args)))
      : scriptInterface().then((bridge) => bridge.invoke(command, args));
  return checked(command, answered, check);
}

/** The answer to a command once it came: logged and handed on when it failed or has the wrong shape. */
async function checked<Name extends Command>(
  command: Name,
  answered: Promise<unknown>,
  check: RecordCheck<Answer<Name>>,
): Promise<Answer<Name>> {
  const value = await answered.catch(logged(command));
  if (!check(value)) throw logged(command)(`A resposta de ${command} não é válida.`);
  return value;
}

const NO_ARGUMENTS = {};

/** Calls a command whose answer nobody reads (null from the program). */
async function run<Name extends Command>(command: Name, args: Arguments<Name>): Promise<void> {
  await call(command, args, anyAnswer as RecordCheck<Answer<Name>>);
}

/* Sign-in */

/** The first call takes the answer the start-up script asked for, when it asked; later calls ask anew. */
export function desktopAuthSession(): Promise<AuthSession | null> {
  const asked = typeof window === "undefined" ? undefined : window.__VINDRA_SESSION_ASKED__;
  if (asked === undefined) return call("desktop_auth_session", NO_ARGUMENTS, orNull(isAuthSession));
  delete window.__VINDRA_SESSION_ASKED__;
  return checked("desktop_auth_session", asked, orNull(isAuthSession));
}
export const desktopAuthLogin = (): Promise<AuthSession> => call("desktop_auth_login", NO_ARGUMENTS, isAuthSession);
export const desktopAuthLogout = (): Promise<void> => run("desktop_auth_logout", NO_ARGUMENTS);
export const desktopAuthAccessToken = (): Promise<string | null> =>
  call("desktop_auth_access_token", NO_ARGUMENTS, isTokenAnswer);
export const desktopAuthRefresh = (): Promise<string | null> => call("desktop_auth_refresh", NO_ARGUMENTS, isTokenAnswer);

/* Settings */

export const getDesktopSettings = (): Promise<DesktopSettings> => call("get_desktop_settings", NO_ARGUMENTS, isDesktopSettings);
export const setSearchShortcut = (accelerator: string | null): Promise<DesktopSettings> =>
  call("set_search_shortcut", { accelerator }, isDesktopSettings);
export const setDesktopAutostart = (enabled: boolean): Promise<DesktopSettings> =>
  call("set_desktop_autostart", { enabled }, isDesktopSettings);
export const syncDesktopLocale = (locale: string): Promise<void> => run("sync_desktop_locale", { locale });

/* Search window and hand-over */

export const showDesktopSearch = (): Promise<void> => run("show_desktop_search", NO_ARGUMENTS);
export const hideDesktopSearch = (): Promise<void> => run("hide_desktop_search", NO_ARGUMENTS);
export const openDesktopDocument = (target: OpenDocumentTarget): Promise<void> =>
  run("open_desktop_document", { workspaceId: target.workspaceId, documentId: target.documentId });
export const takePendingDesktopDocument = (): Promise<OpenDocumentTarget | null> =>
  call("take_pending_desktop_document", NO_ARGUMENTS, orNull(isOpenDocumentTarget));
export const clearPendingDesktopDocument = (): Promise<void> => run("clear_pending_desktop_document", NO_ARGUMENTS);

/* Sticky notes */

export const openStickyNote = (note: { workspaceId: string; documentId: string }): Promise<void> =>
  run("open_sticky_note", { workspaceId: note.workspaceId, documentId: note.documentId });
export const setStickyNotePinned = (pinned: boolean): Promise<void> => run("set_sticky_note_pinned", { pinned });
export const closeStickyNote = (): Promise<void> => run("close_sticky_note", NO_ARGUMENTS);

/* Quitting: the program ends once its pages answer that they saved what they held */

export const quitProgram = (): Promise<void> => run("quit_program", NO_ARGUMENTS);
export const readyToQuit = (): Promise<void> => run("ready_to_quit", NO_ARGUMENTS);

/* Windows */

/** Moves the calling window with the pointer (the undecorated search window, from a pointer press). */
export const startWindowDragging = (): Promise<void> => run("window:start_dragging", NO_ARGUMENTS);

/* Events: registering answers the function that stops listening. */

async function listenTo<Name extends keyof NativeEvents>(event: Name, deliver: (payload: unknown) => void): Promise<() => void> {
  const bridge = await scriptInterface().catch(logged(event));
  return bridge.listen(event, (received) => deliver(received.payload)).catch(logged(event));
}

/** The payload is handed on as it came; the listener checks it before acting on it. */
export const listenOpenDocument = (callback: (payload: unknown) => void) => listenTo("desktop:open-document", callback);
export const listenSearchOpened = (callback: () => void) => listenTo("desktop:search-opened", () => callback());
export const listenCreateStickyNote = (callback: () => void) => listenTo("desktop:create-sticky-note", () => callback());
export const listenSettingsNotSaved = (callback: () => void) => listenTo("desktop:settings-not-saved", () => callback());
/** The payload (an `InputMark`) is handed on as it came; `keysBefore` reads it. */
export const listenStickyCloseRequested = (callback: (payload: unknown) => void) =>
  listenTo("desktop:sticky-close-requested", callback);
export const listenQuitRequested = (callback: (payload: unknown) => void) => listenTo("desktop:quit-requested", callback);
export const listenDownloadFinished = (callback: (payload: unknown) => void) => listenTo("desktop:download-finished", callback);

/* Updates (the main window only) */

export type UpdateCheck = { available: false } | { available: true; version: string; notes: string | null };

export async function checkForUpdate(): Promise<UpdateCheck> {
  const offered = await call("updater:check", NO_ARGUMENTS, orNull(isUpdateInfo));
  return offered === null ? { available: false } : { available: true, version: offered.version, notes: offered.notes };
}

export interface InstalledUpdate {
  info: UpdateInfo;
  /** Starts the installed version; called once the page has said that it restarts. */
  restart(): Promise<void>;
}

/** Asks the feed again and installs what it offers; null when it offered nothing, so nothing was installed. */
export async function installUpdate(): Promise<InstalledUpdate | null> {
  const installed = await call("updater:download_and_install", NO_ARGUMENTS, orNull(isUpdateInfo));
  if (installed === null) return null;
  return { info: installed, restart: () => run("process:restart", NO_ARGUMENTS) };
}
