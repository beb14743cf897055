// A stand-in for the program's page-side bridge with what the session and the main window's listeners use:
// commands answered from a table, events the test sends, the pending document the native side keeps, and
// the updater and restart of the main window.

/** What each command (or "updater:check", "updater:download_and_install", "process:restart") answers. */
export type StandInAnswers = Record<string, unknown>;

export interface StandInOptions {
  answers: StandInAnswers;
  /** The document the native side holds as pending when the page starts. */
  pending?: { workspaceId: string; documentId: string } | null;
  /** Events sent before the page listens; they wait for the first listener, as the program's do. */
  early?: { event: string; payload: unknown }[];
}

export interface StandInCall {
  command: string;
  args: unknown;
}

/**
 * Runs in the page before its scripts. `window.__VINDRA_TEST__` holds the calls, the answers (which a test
 * may change), the pending document and `deliver(event, payload)`. An answer that is an array is used up one
 * element per call, its last element repeating; `{ reject: text }` rejects with that text.
 */
export function installDesktopStandIn(options: StandInOptions): void {
  type Handler = (event: { event: string; payload: unknown }) => void;
  const SIGNED_OUT = "vindra-test-signed-out";
  const listeners = new Map<string, Set<Handler>>();
  const waiting = new Map<string, unknown[]>();
  const state = {
    answers: { ...options.answers } as Record<string, unknown>,
    calls: [] as { command: string; args: unknown }[],
    pending: options.pending ?? null,
    deliver(event: string, payload: unknown) {
      const handlers = listeners.get(event);
      if (!handlers || handlers.size === 0) {
        waiting.set(event, [...(waiting.get(event) ?? []), payload].slice(-8));
        return;
      }
      for (const handler of [...handlers]) handler({ event, payload });
    },
  };
  for (const early of options.early ?? []) state.deliver(early.event, early.payload);

  // The test's own record, kept across page loads when the test exposes it.
  const record = (window as unknown as { __standInCall?: (command: string, args: unknown) => void }).__standInCall;
  const answer = (command: string, args: unknown): unknown => {
    state.calls.push({ command, args });
    record?.(command, args);
    if (command === "take_pending_desktop_document") {
      const target = state.pending;
      state.pending = null;
      return target;
    }
    if (command === "clear_pending_desktop_document") {
      state.pending = null;
      return null;
    }
    // The program forgets the session at sign-out, also for the pages loaded afterwards.
    if (command === "desktop_auth_logout") sessionStorage.setItem(SIGNED_OUT, "1");
    if (command === "desktop_auth_session" && sessionStorage.getItem(SIGNED_OUT) !== null) return null;
    if (!Object.hasOwn(state.answers, command)) throw `Comando desconhecido: ${command}`;
    let value = state.answers[command];
    if (Array.isArray(value)) value = value.length > 1 ? value.shift() : value[0];
    if (typeof value === "object" && value !== null && "reject" in value) throw (value as { reject: string }).reject;
    return value ?? null;
  };
  const invoke = async (command: string, args: unknown = {}) => answer(command, args);

  const bridge = {
    invoke,
    listen: async (event: string, handler: Handler) => {
      const handlers = listeners.get(event) ?? new Set<Handler>();
      listeners.set(event, handlers);
      handlers.add(handler);
      const queued = waiting.get(event);
      if (queued) {
        waiting.delete(event);
        queueMicrotask(() => queued.forEach((payload) => state.deliver(event, payload)));
      }
      return () => void handlers.delete(handler);
    },
    emit: async () => null,
    emitTo: async () => null,
    openUrl: async (url: string) => answer("opener:open_url", { url }),
    restart: async () => answer("process:restart", {}),
    startDragging: async () => null,
    updater: {
      check: async () => answer("updater:check", {}),
      download: async () => answer("updater:download", {}),
      install: async () => answer("updater:install", {}),
      downloadAndInstall: async () => answer("updater:download_and_install", {}),
    },
  };
  Object.defineProperty(window, "__VINDRA__", { value: Object.freeze(bridge) });
  Object.defineProperty(window, "__VINDRA_TEST__", { value: state });
}
