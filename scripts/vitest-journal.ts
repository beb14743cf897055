// A test worker's own record of its cases, written the moment each starts and ends, straight to a file.
// Vitest's worker sends what happens in batches, at most every 100 ms: a worker whose event loop blocks never
// sends its last batch, so its runner would not know which case blocked, nor that the cases just before it
// passed. The record tells the tally reporter both. Each worker writes its own file, named by its process id,
// in the folder the reporter names in VINDRA_TEST_JOURNAL. The worker also writes when its file's cases are over
// and it waits for the work they left behind (see vitest-settle.ts), which may take up to SETTLE_LIMIT_MS
// without a word to the runner.
import { appendFileSync, readFileSync } from "node:fs";
import { join } from "node:path";
import { z } from "zod";

export const JOURNAL_FOLDER_VARIABLE = "VINDRA_TEST_JOURNAL";

/** How long after its last case a file waits for the work its cases left behind. */
export const SETTLE_LIMIT_MS = 10_000;

export const journalFile = (folder: string, pid: number): string => join(folder, `${pid}.jsonl`);

/** One line: a case (by its Vitest id) started, or ended in a state; or the file's wait after its cases began. */
const lineSchema = z.union([
  z.object({ case: z.string(), state: z.string().optional() }),
  z.object({ settling: z.literal(true) }),
]);
type Line = z.infer<typeof lineSchema>;

export interface Journal {
  /** The case that started last and never ended. */
  running: string | undefined;
  /** Each case that ended, with the state it ended in ("pass", "fail", ...). */
  ended: Map<string, string>;
  /** The file's cases are over and it waits for the work they left behind. */
  settling: boolean;
}

/** Adds a line at once, so that it stays whatever the worker does next. */
export function record(file: string, line: Line): void {
  appendFileSync(file, `${JSON.stringify(line)}\n`);
}

export function readJournal(file: string): Journal {
  const journal: Journal = { running: undefined, ended: new Map(), settling: false };
  let text = "";
  try {
    text = readFileSync(file, "utf8");
  } catch {
    return journal;
  }
  for (const row of text.split("\n")) {
    if (!row) continue;
    let line: Line;
    try {
      line = lineSchema.parse(JSON.parse(row));
    } catch {
      // A line cut short by the worker's end.
      continue;
    }
    journal.settling = "settling" in line;
    if ("settling" in line) continue;
    if (line.state === undefined) {
      journal.running = line.case;
      journal.ended.delete(line.case);
    } else {
      journal.ended.set(line.case, line.state);
      if (journal.running === line.case) journal.running = undefined;
    }
  }
  return journal;
}
