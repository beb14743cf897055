import type { z } from "zod";

/**
 * A record as a table hands it out: read-only, so that every change goes through the table, which is how the
 * store learns what to write.
 */
export type Frozen<T> = T extends readonly (infer U)[]
  ? readonly Frozen<U>[]
  : T extends object
    ? { readonly [K in keyof T]: Frozen<T[K]> }
    : T;

/** Shallow: enough to stop the usual slip, a field set on a record in place. */
function freeze<T>(record: T): T {
  return typeof record === "object" && record !== null ? (Object.freeze(record) as T) : record;
}

const ABSENT: unique symbol = Symbol("absent");
type Earlier<V> = V | typeof ABSENT;

/** What a table changed since the store last wrote it. */
export interface TableChanges<V> {
  /** Every row of the table goes before the rows below are written. */
  readonly cleared: boolean;
  /** Changed keys with their value now, undefined for a removed one. */
  readonly rows: Iterable<readonly [string, V | undefined]>;
}

/** The part of a table the store works with: loading it, writing its changes, settling or undoing them. */
export interface StoredTable {
  readonly name: string;
  /** Called once, by the store that keeps the table, with what to do when the table first changes after a write. */
  attach(changed: (table: StoredTable) => void): void;
}

export interface RecordTableOptions<V> {
  /** The key of a record, for `put`; tables without one are written with `set`. */
  readonly key?: (record: V) => string;
  /** A second key under which `group` lists the records, in the order they were first written. */
  readonly group?: (record: V) => string;
  /**
   * When a stored row is set aside as not fitting its kind, the row the module made at start under the same
   * key takes its place (a signing key); otherwise the key stays empty.
   */
  readonly ownRowStandsIn?: boolean;
  /**
   * Told of each stored row of this table set aside at start, with its stored JSON (null when it was none),
   * once the store's rows are in place; what it changes is written with the next change.
   */
  readonly setAside?: (stored: unknown) => void;
}

/**
 * One kind of record the service keeps, by key: a table of its own in the store, each record one row, checked
 * by its schema when the store is read back. Reads come from memory; every change is noted, and the store
 * writes the changed rows (and only those) in one transaction when the request that made them is answered.
 * A failed write undoes the changes in memory too.
 */
export class RecordTable<V> implements StoredTable {
  private rows = new Map<string, Frozen<V>>();
  private changes = new Map<string, Earlier<Frozen<V>>>();
  /** The rows as they stood before a `clear` that has not been written yet. */
  private beforeClear: Map<string, Frozen<V>> | null = null;
  private groups = new Map<string, Map<string, Frozen<V>>>();
  private changed: (table: StoredTable) => void = () => {};

  constructor(
    readonly name: string,
    readonly schema: z.ZodType<V>,
    private readonly options: RecordTableOptions<Frozen<V>> = {},
  ) {}

  get ownRowStandsIn(): boolean {
    return this.options.ownRowStandsIn === true;
  }

  attach(changed: (table: StoredTable) => void): void {
    this.changed = changed;
  }

  /** A stored row of this table was set aside at start (see `RecordTableOptions.setAside`). */
  noteSetAside(stored: unknown): void {
    this.options.setAside?.(stored);
  }

  get size(): number {
    return this.rows.size;
  }

  get(key: string): Frozen<V> | undefined {
    return this.rows.get(key);
  }

  has(key: string): boolean {
    return this.rows.has(key);
  }

  keys(): IterableIterator<string> {
    return this.rows.keys();
  }

  values(): IterableIterator<Frozen<V>> {
    return this.rows.values();
  }

  entries(): IterableIterator<[string, Frozen<V>]> {
    return this.rows.entries();
  }

  [Symbol.iterator](): IterableIterator<Frozen<V>> {
    return this.rows.values();
  }

  find(test: (record: Frozen<V>) => boolean): Frozen<V> | undefined {
    for (const record of this.rows.values()) if (test(record)) return record;
    return undefined;
  }

  filter(test: (record: Frozen<V>) => boolean): Frozen<V>[] {
    const found: Frozen<V>[] = [];
    for (const record of this.rows.values()) if (test(record)) found.push(record);
    return found;
  }

  some(test: (record: Frozen<V>) => boolean): boolean {
    return this.find(test) !== undefined;
  }

  /** The records of one group, in the order they were first written. */
  group(key: string): Frozen<V>[] {
    const members = this.groups.get(key);
    return members === undefined ? [] : [...members.values()];
  }

  /** Removes every record of one group. */
  deleteGroup(key: string): void {
    for (const member of [...(this.groups.get(key)?.keys() ?? [])]) this.delete(member);
  }

  set(key: string, record: Frozen<V>): Frozen<V> {
    const value = freeze(record);
    const earlier = this.rows.get(key);
    this.note(key, earlier);
    this.rows.set(key, value);
    if (this.options.group !== undefined) {
      if (earlier !== undefined && this.options.group(earlier) !== this.options.group(value)) this.ungroup(key, earlier);
      this.groupOf(value).set(key, value);
    }
    return value;
  }

  /** Stores a record under its own key. */
  put(record: Frozen<V>): Frozen<V> {
    if (this.options.key === undefined) throw new Error(`the table ${this.name} has no key of its own; use set`);
    return this.set(this.options.key(record), record);
  }

  /** Replaces a record by what `change` makes of it; false when there is none under the key. */
  update(key: string, change: (record: Frozen<V>) => Frozen<V>): Frozen<V> | undefined {
    const record = this.rows.get(key);
    return record === undefined ? undefined : this.set(key, change(record));
  }

  delete(key: string): boolean {
    const earlier = this.rows.get(key);
    if (earlier === undefined) return false;
    this.note(key, earlier);
    this.rows.delete(key);
    if (this.options.group !== undefined) this.ungroup(key, earlier);
    return true;
  }

  /** Removes every record that passes the test; answers how many went. */
  deleteWhere(test: (record: Frozen<V>) => boolean): number {
    let removed = 0;
    for (const [key, record] of [...this.rows]) if (test(record) && this.delete(key)) removed += 1;
    return removed;
  }

  clear(): void {
    if (this.rows.size === 0 && this.beforeClear === null) return;
    if (this.beforeClear === null) {
      // What the rows were before this round of changes, so that an undo finds them again.
      const before = new Map(this.rows);
      for (const [key, earlier] of this.changes) {
        if (earlier === ABSENT) before.delete(key);
        else before.set(key, earlier);
      }
      this.beforeClear = before;
    }
    this.changes.clear();
    this.rows.clear();
    this.groups.clear();
    this.changed(this);
  }

  /** Puts stored rows in place, as the store reads them at start; they count as written. */
  load(rows: Iterable<readonly [string, V]>): void {
    for (const [key, record] of rows) {
      const value = freeze(record as Frozen<V>);
      this.rows.set(key, value);
      if (this.options.group !== undefined) this.groupOf(value).set(key, value);
    }
  }

  /** What the store has to write. */
  pending(): TableChanges<Frozen<V>> {
    const rows = this.rows;
    const changes = this.changes;
    return {
      cleared: this.beforeClear !== null,
      rows: (function* () {
        for (const key of changes.keys()) yield [key, rows.get(key)] as const;
      })(),
    };
  }

  /** The changes are written: they are no longer pending. */
  settle(): void {
    this.changes.clear();
    this.beforeClear = null;
  }

  /** The changes could not be written: the table goes back to what the store holds. */
  undo(): void {
    if (this.beforeClear !== null) {
      this.rows = this.beforeClear;
    } else {
      for (const [key, earlier] of this.changes) {
        if (earlier === ABSENT) this.rows.delete(key);
        else this.rows.set(key, earlier);
      }
    }
    this.changes.clear();
    this.beforeClear = null;
    if (this.options.group !== undefined) {
      this.groups.clear();
      for (const [key, record] of this.rows) this.groupOf(record).set(key, record);
    }
  }

  private note(key: string, earlier: Frozen<V> | undefined): void {
    if (this.changes.size === 0 && this.beforeClear === null) this.changed(this);
    if (!this.changes.has(key)) this.changes.set(key, earlier === undefined ? ABSENT : earlier);
  }

  private groupOf(record: Frozen<V>): Map<string, Frozen<V>> {
    const group = this.options.group!(record);
    let members = this.groups.get(group);
    if (members === undefined) {
      members = new Map();
      this.groups.set(group, members);
    }
    return members;
  }

  private ungroup(key: string, record: Frozen<V>): void {
    const group = this.options.group!(record);
    const members = this.groups.get(group);
    members?.delete(key);
    if (members?.size === 0) this.groups.delete(group);
  }
}

/**
 * Large bytes (uploaded files) by key: in the store only, never held in memory beyond the request that
 * writes them. Written with the other changes of that request.
 */
export class BlobTable implements StoredTable {
  private written = new Map<string, Buffer | null>();
  private cleared = false;
  private changed: (table: StoredTable) => void = () => {};
  /** Reads stored bytes; the store sets it when it takes the table. */
  read: (key: string) => Buffer | undefined = () => undefined;

  constructor(readonly name: string) {}

  attach(changed: (table: StoredTable) => void): void {
    this.changed = changed;
  }

  get(key: string): Buffer | undefined {
    if (this.written.has(key)) return this.written.get(key) ?? undefined;
    return this.cleared ? undefined : this.read(key);
  }

  set(key: string, bytes: Buffer): void {
    this.note();
    this.written.set(key, bytes);
  }

  delete(key: string): void {
    this.note();
    this.written.set(key, null);
  }

  clear(): void {
    this.note();
    this.written.clear();
    this.cleared = true;
  }

  pending(): TableChanges<Buffer> {
    return { cleared: this.cleared, rows: [...this.written].map(([key, bytes]) => [key, bytes ?? undefined] as const) };
  }

  settle(): void {
    this.written.clear();
    this.cleared = false;
  }

  undo(): void {
    this.settle();
  }

  private note(): void {
    if (this.written.size === 0 && !this.cleared) this.changed(this);
  }
}
