// The worker processes of a Vitest run, as the tally reporter needs them: which test files each runs, and how
// each ended. Vitest itself reports a worker that died only as "Worker forks emitted error.", without the
// file or the cause; it starts its workers with child_process.fork, which is watched here for the run.
import childProcess, { type ChildProcess } from "node:child_process";
import { syncBuiltinESMExports } from "node:module";

export interface WorkerRecord {
  readonly child: ChildProcess;
  /** The test files Vitest last handed to the worker. */
  files: string[];
  /** When the worker last sent a message, or was handed files. */
  lastHeard: number;
  /** Vitest asked the worker to stop: its end is no failure. */
  stopping: boolean;
  /** Why the runner ended the worker itself, when it did. */
  endedBecause?: string;
  exit?: { code: number | null; signal: NodeJS.Signals | null };
}

interface WorkerRequest {
  __vitest_worker_request__?: unknown;
  type?: unknown;
  context?: { files?: { filepath?: unknown }[] };
}

const isRequest = (message: unknown): message is WorkerRequest =>
  typeof message === "object" && message !== null && "__vitest_worker_request__" in message;

export class WorkerRegistry {
  readonly workers: WorkerRecord[] = [];

  /** Starts watching every process forked from now on. */
  static watch(): WorkerRegistry {
    const registry = new WorkerRegistry();
    const fork = childProcess.fork;
    childProcess.fork = ((...args: Parameters<typeof fork>) => registry.add(fork(...args))) as typeof fork;
    syncBuiltinESMExports();
    return registry;
  }

  private add(child: ChildProcess): ChildProcess {
    const record: WorkerRecord = { child, files: [], lastHeard: Date.now(), stopping: false };
    this.workers.push(record);
    const send = child.send.bind(child) as (message: unknown, ...rest: unknown[]) => boolean;
    child.send = ((message: unknown, ...rest: unknown[]) => {
      if (isRequest(message)) {
        if (message.type === "stop") record.stopping = true;
        const files = message.context?.files?.map((file) => file.filepath).filter((path) => typeof path === "string");
        if (files?.length) {
          record.files = files as string[];
          record.lastHeard = Date.now();
        }
      }
      return send(message, ...rest);
    }) as ChildProcess["send"];
    const kill = child.kill.bind(child);
    child.kill = (signal?: NodeJS.Signals | number) => {
      record.stopping = true;
      return kill(signal);
    };
    child.on("message", () => (record.lastHeard = Date.now()));
    child.once("exit", (code, signal) => (record.exit = { code, signal }));
    return child;
  }

  /** The workers still running test files. */
  busy(): WorkerRecord[] {
    return this.workers.filter((record) => record.exit === undefined && !record.stopping && record.files.length > 0);
  }

  /** Ends the worker at once, giving the reason. */
  end(record: WorkerRecord, because: string): void {
    record.endedBecause = because;
    if (record.child.pid !== undefined) process.kill(record.child.pid, "SIGKILL");
  }

  /** The workers that ended without Vitest asking them to. */
  failed(): WorkerRecord[] {
    return this.workers.filter((record) => record.exit !== undefined && !record.stopping);
  }
}

/** Why a worker ended, in words. */
export function exitCause(exit: { code: number | null; signal: NodeJS.Signals | null }): string {
  if (exit.signal === "SIGKILL") return "killed (SIGKILL), as the system does when memory runs out";
  if (exit.signal) return `killed by ${exit.signal}`;
  return `exit status ${exit.code}`;
}
