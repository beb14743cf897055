// The development service in a child process of the test, with its test controls.
import { fileURLToPath } from "node:url";
import { startProcess, stopProcess, waitFor, type Started } from "./processes.js";

const REPOSITORY = fileURLToPath(new URL("../..", import.meta.url));

export interface LoggedRequest {
  requestId: string;
  method: string;
  path: string;
  query: Record<string, string | string[]>;
  status: number | null;
  headers: { authorization: string | null; idempotencyKey: string | null };
}

export interface TestService {
  /** "http://127.0.0.1:<port>"; the API is under "/api". */
  readonly origin: string;
  control(path: string, body?: unknown): Promise<unknown>;
  log(): Promise<LoggedRequest[]>;
  stop(): Promise<void>;
}

/** The service's TypeScript is compiled as it starts: on a loaded machine that alone takes half a minute. */
const SERVICE_START_MS = 120_000;

/** Starts the service on the given port (0 picks a free one) and waits until it listens. */
export async function startTestService(port = 0): Promise<TestService> {
  const started: Started = startProcess(process.execPath, ["--import", "tsx", "devservice/src/main.ts", "--port", String(port)], {
    cwd: REPOSITORY,
    env: { ...process.env },
  });
  const origin = await waitFor("the development service", () => /listening on (http:\/\/\S+)/.exec(started.output())?.[1], {
    timeoutMs: SERVICE_START_MS,
  }).catch(async (error: unknown) => {
    await stopProcess(started.child);
    throw new Error(`${error instanceof Error ? error.message : String(error)}: ${started.output().slice(-2_000)}`);
  });
  const control = async (path: string, body: unknown = {}) => {
    const answer = await fetch(`${origin}/__test${path}`, {
      method: "POST",
      headers: { "content-type": "application/json" },
      body: JSON.stringify(body),
    });
    if (!answer.ok) throw new Error(`control ${path} failed: ${answer.status} ${await answer.text()}`);
    return (await answer.json()) as unknown;
  };
  return {
    origin,
    control,
    log: async () => ((await (await fetch(`${origin}/__test/log`)).json()) as { entries: never[] }).entries,
    stop: () => stopProcess(started.child),
  };
}
