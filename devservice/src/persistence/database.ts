import { chmodSync, closeSync, existsSync, mkdirSync, openSync, readFileSync, renameSync, writeFileSync } from "node:fs";
import { createRequire } from "node:module";
import { dirname, join } from "node:path";
import { Worker } from "node:worker_threads";
import Database from "better-sqlite3";
import { z } from "zod";
import { BlobTable, RecordTable, type StoredTable } from "./records.js";

/** A change the store could not write; the tables are back to what the store holds. */
export class StoreWriteError extends Error {
  constructor(reason: string) {
    super(reason);
    this.name = "StoreWriteError";
  }
}

/** One module's share of a JSON store of earlier versions, imported once into the database. */
export interface LegacyPart {
  readonly key: string;
  /** Checks the saved data and answers how to put it in place; throws when it does not fit. */
  prepare(saved: unknown): () => void;
}

/** A legacy part read with `schema`, then handed to `restore`. */
export function legacyPart<S extends z.ZodType>(key: string, schema: S, restore: (saved: z.output<S>) => void): LegacyPart {
  return {
    key,
    prepare: (saved) => {
      const value = schema.parse(saved);
      return () => restore(value);
    },
  };
}

export interface StoreOptions {
  /** Where warnings go: a store set aside, a failed write. */
  readonly warn: (text: string) => void;
  /** How the modules read a JSON store of earlier versions found beside a new database. */
  readonly legacy?: readonly LegacyPart[];
}

/** The format of the database; a file of another is set aside. */
const FORMAT_VERSION = 1;
const LEGACY_FILE = "store.json";
const legacyStoreSchema = z.object({
  format: z.literal("vindra-devservice-store"),
  version: z.literal(1),
  parts: z.record(z.string(), z.unknown()),
});

const NAME = /^[a-z][a-z0-9_]*$/;

function reasonOf(error: unknown): string {
  if (error instanceof z.ZodError) {
    const [issue] = error.issues;
    return issue === undefined ? "invalid content" : `${issue.path.join(".") || "the whole value"}: ${issue.message}`;
  }
  return error instanceof Error ? error.message : String(error);
}

const stamp = () => new Date().toISOString().replace(/[:.]/g, "-");

interface Statements {
  readonly write: Database.Statement<[string, string | Buffer]>;
  readonly remove: Database.Statement<[string]>;
  readonly clear: Database.Statement<[]>;
}

type AnyTable = RecordTable<unknown> | BlobTable;

/** A stored row its kind refused, as it was stored. */
interface RefusedRow {
  readonly table: string;
  readonly key: string;
  readonly value: string;
  readonly reason: string;
}

/**
 * The service's data in one SQLite database (WAL, one connection): a table per kind of record, each record a
 * row of its key and its JSON (large bytes as BLOBs). The modules' tables say what changed; `commit` writes
 * exactly those rows in one transaction and returns once they are on disk. The file is readable by its owner
 * only: it holds the provider's signing key.
 */
export class StoreDatabase {
  private readonly dirty = new Set<AnyTable>();
  private readonly statements = new Map<AnyTable, Statements>();
  private checkpointer: Checkpointer | null = null;

  private constructor(
    private readonly db: Database.Database,
    readonly path: string | null,
    tables: readonly AnyTable[],
    private readonly warn: (text: string) => void,
  ) {
    for (const table of tables) {
      const sql = `"${kindOf(table)}_${table.name}"`;
      db.exec(
        `CREATE TABLE IF NOT EXISTS ${sql} (key TEXT PRIMARY KEY NOT NULL, value ${table instanceof BlobTable ? "BLOB" : "TEXT"} NOT NULL)`,
      );
      this.statements.set(table, {
        write: db.prepare(`INSERT INTO ${sql} (key, value) VALUES (?, ?) ON CONFLICT (key) DO UPDATE SET value = excluded.value`),
        remove: db.prepare(`DELETE FROM ${sql} WHERE key = ?`),
        clear: db.prepare(`DELETE FROM ${sql}`),
      });
      if (table instanceof BlobTable) {
        const read = db.prepare<[string], { value: Buffer }>(`SELECT value FROM ${sql} WHERE key = ?`);
        table.read = (key) => read.get(key)?.value;
      }
      table.attach(() => this.dirty.add(table));
    }
  }

  /**
   * Opens the store at `path` (in memory when null) for these tables. A store already holding data fills the
   * tables with it; a new one keeps what the tables hold and writes it, after importing a JSON store of an
   * earlier version found beside it. A file that is no database or fails its integrity check is set aside
   * beside it (renamed, with a warning) and a fresh store started; a row its kind refuses is set aside alone
   * (see `setRowsAside`), and the rest of the store is kept.
   */
  static open(path: string | null, tables: readonly StoredTable[], options: StoreOptions): StoreDatabase {
    const known = tables.map((table) => {
      if (!(table instanceof RecordTable || table instanceof BlobTable)) throw new Error(`unknown kind of table ${table.name}`);
      if (!NAME.test(table.name)) throw new Error(`the table name ${table.name} is not a plain lower-case name`);
      return table;
    });
    const names = known.map((table) => `${kindOf(table)}_${table.name}`);
    const twice = names.find((name, at) => names.indexOf(name) !== at);
    if (twice !== undefined) throw new Error(`two kinds are stored under ${twice}`);

    if (path === null) return StoreDatabase.start(new Database(":memory:"), null, known, options);
    mkdirSync(dirname(path), { recursive: true, mode: 0o700 });
    const existed = existsSync(path);
    // Created owner-only before SQLite sees it; its -wal and -shm files take the same permissions.
    closeSync(openSync(path, "a", 0o600));
    chmodSync(path, 0o600);
    let db: Database.Database | null = null;
    try {
      db = new Database(path);
      db.pragma("journal_mode = WAL");
      // A commit is in the log file, and the log synced to the disk, before the request that made it is
      // answered: it outlives the service (a crash, a kill -9) and the machine losing power.
      db.pragma("synchronous = FULL");
      // The log is copied into the database on a thread of its own (`Checkpointer`), never on a request's.
      db.pragma("wal_autocheckpoint = 0");
      const check = db.pragma("integrity_check", { simple: true });
      if (check !== "ok") throw new Error(`its integrity check failed: ${String(check)}`);
      const version = db.pragma("user_version", { simple: true });
      if (typeof version !== "number" || version > FORMAT_VERSION) throw new Error(`it is of format ${String(version)}`);
      return StoreDatabase.start(db, path, known, options, existed && version === FORMAT_VERSION);
    } catch (error) {
      db?.close();
      const aside = `${path}.damaged-${stamp()}`;
      for (const suffix of ["", "-wal", "-shm"]) if (existsSync(path + suffix)) renameSync(path + suffix, aside + suffix);
      options.warn(
        `the store ${path} could not be read (${reasonOf(error)}); it was set aside as ${aside} and a fresh one started.`,
      );
      return StoreDatabase.open(path, tables, options);
    }
  }

  private static start(
    db: Database.Database,
    path: string | null,
    tables: readonly AnyTable[],
    options: StoreOptions,
    holdsData = false,
  ): StoreDatabase {
    const store = new StoreDatabase(db, path, tables, options.warn);
    if (path !== null) store.checkpointer = new Checkpointer(path, options.warn);
    if (holdsData) {
      // Everything is read and checked before any table changes, so a store refused halfway leaves them as they were.
      const refused: RefusedRow[] = [];
      const stored = tables.map((table) => (table instanceof RecordTable ? store.read(table, refused) : null));
      if (refused.length > 0) store.setRowsAside(refused);
      // What the modules made at start gives way to what was stored, except where a stored row was set aside
      // from a table whose own row stands in (a new signing key): that one is written with the next change.
      tables.forEach((table, at) => {
        const kept = table instanceof RecordTable ? ownRowsFor(table, refused) : [];
        table.undo();
        const rows = stored[at];
        if (table instanceof RecordTable && rows !== null && rows !== undefined) table.load(rows);
        if (table instanceof RecordTable) for (const [key, value] of kept) table.set(key, value);
      });
      for (const row of refused) {
        const table = tables.find((candidate) => `${kindOf(candidate)}_${candidate.name}` === row.table);
        if (table instanceof RecordTable) table.noteSetAside(storedJson(row.value));
      }
      return store;
    }
    const imported = path === null ? null : store.importLegacy(join(dirname(path), LEGACY_FILE), options.legacy ?? []);
    for (const table of tables) store.dirty.add(table);
    store.writeAll(true);
    db.pragma(`user_version = ${FORMAT_VERSION}`);
    imported?.();
    return store;
  }

  /** Writes every change the tables noted, in one transaction; throws a StoreWriteError when it failed. */
  commit(): void {
    if (this.dirty.size === 0) return;
    try {
      this.writeAll(false);
    } catch (error) {
      const reason = reasonOf(error);
      this.warn(`the store ${this.path ?? "in memory"} could not be written (${reason}); the change was undone.`);
      throw new StoreWriteError(reason);
    }
  }

  close(): void {
    this.checkpointer?.close();
    this.db.close();
  }

  private writeAll(everything: boolean): void {
    const tables = [...this.dirty];
    this.dirty.clear();
    try {
      this.db.transaction(() => {
        for (const table of tables) this.write(table, everything);
      })();
    } catch (error) {
      for (const table of tables) table.undo();
      throw error;
    }
    for (const table of tables) table.settle();
    this.checkpointer?.soon();
  }

  private write(table: AnyTable, everything: boolean): void {
    const statements = this.statements.get(table)!;
    const changes = table.pending();
    if (changes.cleared || everything) statements.clear.run();
    if (everything && table instanceof RecordTable) {
      for (const [key, record] of table.entries()) statements.write.run(key, JSON.stringify(record));
      return;
    }
    for (const [key, value] of changes.rows) {
      if (value === undefined) statements.remove.run(key);
      else statements.write.run(key, Buffer.isBuffer(value) ? value : JSON.stringify(value));
    }
  }

  /** The rows of a table that fit its kind; the others are added to `refused`. */
  private read(table: RecordTable<unknown>, refused: RefusedRow[]): [string, unknown][] {
    const rows = this.db
      .prepare<[], [string, string]>(`SELECT key, value FROM "${kindOf(table)}_${table.name}" ORDER BY rowid`)
      .raw();
    const loaded: [string, unknown][] = [];
    for (const [key, text] of rows.iterate()) {
      try {
        loaded.push([key, table.schema.parse(JSON.parse(text))]);
      } catch (error) {
        refused.push({ table: `${kindOf(table)}_${table.name}`, key, value: text, reason: reasonOf(error) });
      }
    }
    return loaded;
  }

  /**
   * Rows their kind refuses (a value past a limit of a later version, a row edited by hand) cost only
   * themselves: they are written, as stored, to a file beside the store that its owner alone reads
   * (`<file>.rows-aside-<time>.json`), then removed from the store, with a warning naming each.
   */
  private setRowsAside(refused: readonly RefusedRow[]): void {
    if (this.path === null) throw new Error("a store in memory holds no rows to set aside");
    const file = `${this.path}.rows-aside-${stamp()}.json`;
    writeFileSync(file, `${JSON.stringify({ setAsideAt: new Date().toISOString(), rows: refused }, null, 2)}\n`, {
      mode: 0o600,
      flag: "wx",
    });
    this.db.transaction(() => {
      for (const row of refused) this.db.prepare(`DELETE FROM "${row.table}" WHERE key = ?`).run(row.key);
    })();
    for (const row of refused) {
      this.warn(`the row ${row.key} of ${row.table} does not fit its kind (${row.reason}); it was set aside in ${file}.`);
    }
  }

  /**
   * A JSON store of an earlier version, read into the tables; answers how to set it aside once the tables are
   * written. One that cannot be read is set aside at once, with a warning.
   */
  private importLegacy(file: string, parts: readonly LegacyPart[]): (() => void) | null {
    let text: string;
    try {
      text = readFileSync(file, "utf8");
    } catch {
      return null;
    }
    try {
      const stored = legacyStoreSchema.parse(JSON.parse(text));
      const commits = parts.filter((part) => part.key in stored.parts).map((part) => part.prepare(stored.parts[part.key]));
      for (const commit of commits) commit();
      return () => renameSync(file, `${file}.imported-${stamp()}`);
    } catch (error) {
      const aside = `${file}.damaged-${stamp()}`;
      renameSync(file, aside);
      this.warn(`the store ${file} could not be imported (${reasonOf(error)}); it was set aside as ${aside}.`);
      return null;
    }
  }
}

/** A second connection, on a thread of its own, whose one job is copying the log into the database. */
const CHECKPOINT_THREAD = `
const { parentPort, workerData } = require("node:worker_threads");
const Database = require(workerData.module);
const db = new Database(workerData.path);
db.pragma("busy_timeout = 5000");
parentPort.on("message", () => {
  let failure = null;
  try {
    db.pragma("wal_checkpoint(PASSIVE)");
  } catch (error) {
    failure = String(error && error.message ? error.message : error);
  }
  parentPort.postMessage(failure);
});
`;
const CHECKPOINT_DELAY_MS = 1_000;

/**
 * Copies the write-ahead log into the database a moment after writes, on its own thread: a large copy (after
 * an upload of images, say) never holds up the service's loop. One copy at a time.
 */
class Checkpointer {
  private readonly worker: Worker;
  private timer: NodeJS.Timeout | null = null;
  private running = false;
  /** Writes came while a copy was under way: another follows it. */
  private again = false;

  constructor(path: string, warn: (text: string) => void) {
    const module = createRequire(import.meta.url).resolve("better-sqlite3");
    this.worker = new Worker(CHECKPOINT_THREAD, { eval: true, workerData: { module, path } });
    this.worker.unref();
    this.worker.on("message", (failure: string | null) => {
      this.running = false;
      if (this.again) {
        this.again = false;
        this.soon();
      }
      if (failure !== null) warn(`the store ${path} could not copy its log into the database (${failure}).`);
    });
    this.worker.on("error", (error) => warn(`the store ${path} stopped copying its log into the database (${reasonOf(error)}).`));
  }

  /** A copy a moment from now, unless one is due or under way. */
  soon(): void {
    if (this.running) this.again = true;
    if (this.timer !== null || this.running) return;
    this.timer = setTimeout(() => {
      this.timer = null;
      this.running = true;
      this.worker.postMessage("checkpoint");
    }, CHECKPOINT_DELAY_MS);
    this.timer.unref();
  }

  close(): void {
    if (this.timer !== null) clearTimeout(this.timer);
    void this.worker.terminate();
  }
}

/** The rows a module made at start under the keys of stored rows that were set aside. */
function ownRowsFor(table: RecordTable<unknown>, refused: readonly RefusedRow[]): [string, unknown][] {
  if (!table.ownRowStandsIn) return [];
  const name = `${kindOf(table)}_${table.name}`;
  return refused.flatMap((row) => {
    const own = row.table === name ? table.get(row.key) : undefined;
    return own === undefined ? [] : [[row.key, own] as [string, unknown]];
  });
}

/** A stored value as JSON, or null when it is none. */
function storedJson(text: string): unknown {
  try {
    return JSON.parse(text);
  } catch {
    return null;
  }
}

function kindOf(table: AnyTable): "records" | "blobs" {
  return table instanceof BlobTable ? "blobs" : "records";
}
