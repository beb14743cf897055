// A stand-in for the program's page-side bridge, for tests of the web client in a plain browser.

/** What each native command answers: a value, or `{ reject: text }` for a rejection. */
export type BridgeAnswers = Record<string, unknown>;

export interface BridgeCall {
  command: string;
  args: unknown;
}

/**
 * Runs in the page before its scripts. `window.__VINDRA__` answers from the table a test gives (and may
 * change through `window.__VINDRA_TEST__.answers`); every call is recorded in `window.__VINDRA_TEST__.calls`.
 * An answer that is an array is used up one element per call, its last element repeating.
 * `window.__VINDRA_TEST__.emit(event, payload)` delivers a native event to the page's listeners.
 */
export function installBridge(initial: BridgeAnswers): void {
  type Handler = (event: { event: string; payload: unknown }) => void;
  const listeners = new Map<string, Set<Handler>>();
  const state = {
    answers: { ...initial } as Record<string, unknown>,
    calls: [] as { command: string; args: unknown }[],
    emit: (event: string, payload: unknown = null) => {
      for (const handler of [...(listeners.get(event) ?? [])]) handler({ event, payload });
    },
  };
  const answer = (command: string): unknown => {
    if (!Object.hasOwn(state.answers, command)) throw `Comando desconhecido: ${command}`;
    let value = state.answers[command];
    if (Array.isArray(value)) value = value.length > 1 ? value.shift() : value[0];
    if (typeof value === "object" && value !== null && "reject" in value) throw (value as { reject: string }).reject;
    return value ?? null;
  };
  const bridge = {
    invoke: async (command: string, args: unknown = {}) => {
      state.calls.push({ command, args });
      return answer(command);
    },
    listen: async (event: string, handler: Handler) => {
      const handlers = listeners.get(event) ?? new Set<Handler>();
      listeners.set(event, handlers.add(handler));
      return () => void handlers.delete(handler);
    },
    emit: async () => null,
    emitTo: async () => null,
  };
  Object.defineProperty(window, "__VINDRA__", { value: Object.freeze(bridge) });
  Object.defineProperty(window, "__VINDRA_TEST__", { value: state });
}
