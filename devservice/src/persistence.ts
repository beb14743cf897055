import { closeSync, fsyncSync, mkdirSync, openSync, readFileSync, renameSync, rmSync, writeSync } from "node:fs";
import { dirname } from "node:path";
import { z } from "zod";

/** One module's share of the saved store, under its own key. */
export interface PersistedPart {
  readonly key: string;
  snapshot(): unknown;
  /** Checks saved data and answers how to put it in place; throws when the data does not fit. */
  prepare(saved: unknown): () => void;
}

export function persistedPart<S extends z.ZodType>(
  key: string,
  schema: S,
  snapshot: () => z.input<S>,
  restore: (saved: z.output<S>) => void,
): PersistedPart {
  return {
    key,
    snapshot,
    prepare: (saved) => {
      const value = schema.parse(saved);
      return () => restore(value);
    },
  };
}

const FORMAT = "vindra-devservice-store";
const storeSchema = z.strictObject({
  format: z.literal(FORMAT),
  version: z.literal(1),
  savedAt: z.string(),
  parts: z.record(z.string(), z.unknown()),
});

function reasonOf(error: unknown): string {
  if (error instanceof z.ZodError) {
    const [issue] = error.issues;
    return issue === undefined ? "invalid content" : `${issue.path.join(".") || "the whole file"}: ${issue.message}`;
  }
  return error instanceof Error ? error.message : String(error);
}

const isMissing = (error: unknown): boolean => error instanceof Error && "code" in error && error.code === "ENOENT";

/**
 * The service's data in one JSON file, so that it survives a restart. Every save writes a temporary file
 * beside the store, flushes it to disk and renames it over the store, so a crash leaves the old store or
 * the new one, never half of one. The file is readable by its owner only: it holds the provider's signing key.
 */
export class StoreFile {
  private saveQueued = false;

  private constructor(
    readonly path: string,
    private readonly parts: readonly PersistedPart[],
    private readonly warn: (text: string) => void,
  ) {}

  /**
   * Reads the saved store into the parts. Without a store the parts keep their fresh state; a store that
   * cannot be read is set aside beside it (renamed, with a warning) and the parts keep their fresh state.
   * A store that exists but cannot be opened at all stops the start.
   */
  static open(path: string, parts: readonly PersistedPart[], warn: (text: string) => void): StoreFile {
    const file = new StoreFile(path, parts, warn);
    mkdirSync(dirname(path), { recursive: true, mode: 0o700 });
    let text: string;
    try {
      text = readFileSync(path, "utf8");
    } catch (error) {
      if (isMissing(error)) return file;
      throw new Error(`the store ${path} cannot be read: ${reasonOf(error)}`);
    }
    try {
      const stored = storeSchema.parse(JSON.parse(text));
      const commits = parts.filter((part) => part.key in stored.parts).map((part) => part.prepare(stored.parts[part.key]));
      for (const commit of commits) commit();
    } catch (error) {
      const aside = `${path}.damaged-${new Date().toISOString().replace(/[:.]/g, "-")}`;
      renameSync(path, aside);
      warn(`the store ${path} could not be read (${reasonOf(error)}); it was set aside as ${aside} and a fresh one started.`);
    }
    return file;
  }

  /** Saves once the current turn is over, so that the changes of one request are written together. */
  scheduleSave(): void {
    if (this.saveQueued) return;
    this.saveQueued = true;
    setImmediate(() => this.flush());
  }

  /** Writes a queued save now. */
  flush(): void {
    if (!this.saveQueued) return;
    this.saveQueued = false;
    this.save();
  }

  /** Writes the store now. A failed write is reported and the service goes on with its data in memory. */
  save(): void {
    const parts = Object.fromEntries(this.parts.map((part) => [part.key, part.snapshot()]));
    const text = `${JSON.stringify({ format: FORMAT, version: 1, savedAt: new Date().toISOString(), parts })}\n`;
    const temporary = `${this.path}.${process.pid}.tmp`;
    try {
      const fd = openSync(temporary, "w", 0o600);
      try {
        writeSync(fd, text);
        fsyncSync(fd);
      } finally {
        closeSync(fd);
      }
      renameSync(temporary, this.path);
      // The rename itself reaches the disk with the folder.
      const folder = openSync(dirname(this.path), "r");
      try {
        fsyncSync(folder);
      } finally {
        closeSync(folder);
      }
    } catch (error) {
      rmSync(temporary, { force: true });
      this.warn(`the store ${this.path} could not be written: ${reasonOf(error)}`);
    }
  }
}
