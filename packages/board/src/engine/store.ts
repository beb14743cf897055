import { BOARD_SCENE_LIMITS } from "@vindra/contract";
import { applyElementPatch } from "../scene/edit.ts";
import { createEmptyScene } from "../scene/factories.ts";
import { groupElements as groupSceneElements, ungroupElements as ungroupSceneElements } from "../scene/groups.ts";
import { parseScene, TEXT_LIMITS } from "../scene/parse.ts";
import type { ElementTypeRegistry } from "../scene/registry.ts";
import { isColourText, mergeElementStyle, mergeEdgeStyle, parseEdgeStyle, type EdgeStylePatch } from "../scene/style.ts";
import { isFiniteNumber, readText } from "../scene/values.ts";
import type {
  BoardEdge,
  BoardElement,
  BoardGroup,
  BoardScene,
  EdgeStyle,
  ElementPatch,
  ElementStyle,
  Rect,
} from "../scene/types.ts";
import { edgeStyleChange, emptyChangeSet, isEmptyChangeSet, recordChange, type ChangeSet, type RecordChange } from "./changes.ts";
import { applyEdgePatch, type EdgePatch } from "./edge-patch.ts";
import { differsByField, sameEdge, sameEdgeStyle, sameElementStyle, sameList } from "./equality.ts";
import { createSpatialGrid, type SpatialGridOptions } from "./grid.ts";

/**
 * Why a transaction happened. "remote" marks changes of other participants or of the service;
 * "history" marks undo, redo and the revert of a cancelled text edit.
 */
export type TransactionReason =
  | "element"
  | "edge"
  | "style"
  | "delete"
  | "duplicate"
  | "paste"
  | "background"
  | "import"
  | "history"
  | "remote"
  | (string & {});

/** What transaction subscribers receive; `changes` carries no byte count (0). */
export interface TransactionEvent {
  scene: BoardScene;
  reason: TransactionReason;
  version: number;
  elements: string[];
  edges: string[];
  groups: string[];
  changes: ChangeSet;
}

/** The argument of a transaction's function: reads and edits of the store's current state. */
export interface TransactionEditor {
  readonly reason: TransactionReason;
  getScene(): BoardScene;
  getElement(id: string): BoardElement | undefined;
  getEdge(id: string): BoardEdge | undefined;
  getGroup(id: string): BoardGroup | undefined;
  addElement(element: BoardElement): void;
  addElements(elements: readonly BoardElement[]): void;
  updateElement(id: string, patch: ElementPatch): boolean;
  updateElements(ids: Iterable<string>, patch: ElementPatch): void;
  updateElementsStyle(ids: Iterable<string>, style: Partial<ElementStyle>): void;
  moveElements(ids: Iterable<string>, dx: number, dy: number): void;
  removeElements(ids: Iterable<string>): void;
  addEdge(edge: BoardEdge): void;
  updateEdge(id: string, patch: EdgePatch): boolean;
  updateEdgesStyle(ids: Iterable<string>, style: EdgeStylePatch): void;
  updateEdgesLabel(ids: Iterable<string>, label: string): void;
  removeEdges(ids: Iterable<string>): void;
  addGroup(group: BoardGroup): void;
  removeGroups(ids: Iterable<string>): void;
  updateGroup(id: string, memberIds: readonly string[]): boolean;
  groupElements(ids: Iterable<string>): string | null;
  ungroupElements(ids: Iterable<string>): string[];
  setBackground(colour: string): void;
  setEdgeStyle(style: EdgeStyle | null): void;
}

type Listener = () => void;
type TransactionListener = (event: TransactionEvent) => void;

export interface SceneStore {
  getScene(): BoardScene;
  getVersion(): number;
  getElementCount(): number;
  /** Elements plus edges. */
  getSceneItemCount(): number;
  getElement(id: string): BoardElement | undefined;
  getEdge(id: string): BoardEdge | undefined;
  getGroup(id: string): BoardGroup | undefined;
  /** Elements whose boxes overlap the rectangle widened by the margin. */
  query(rect: Rect, margin?: number): BoardElement[];
  subscribe(listener: Listener): () => void;
  subscribeTransactions(listener: TransactionListener): () => void;
  subscribeElement(id: string, listener: Listener): () => void;
  subscribeEdge(id: string, listener: Listener): () => void;
  /** Runs `fn` as one transaction; answers whether the scene changed. A throw rolls everything back. */
  transact(reason: TransactionReason, fn: (editor: TransactionEditor) => void): boolean;
  /** Installs a whole scene value as it is (no parsing); "import" when no reason is given. */
  replaceScene(scene: BoardScene, reason?: TransactionReason): boolean;
  addElement(element: BoardElement, reason?: TransactionReason): boolean;
  addEdge(edge: BoardEdge, reason?: TransactionReason): boolean;
  updateElement(id: string, patch: ElementPatch, reason?: TransactionReason): boolean;
  updateElementsStyle(ids: Iterable<string>, style: Partial<ElementStyle>, reason?: TransactionReason): boolean;
  updateEdgesStyle(ids: Iterable<string>, style: EdgeStylePatch, reason?: TransactionReason): boolean;
  updateEdgesLabel(ids: Iterable<string>, label: string, reason?: TransactionReason): boolean;
  updateEdge(id: string, patch: EdgePatch, reason?: TransactionReason): boolean;
  moveElements(ids: Iterable<string>, dx: number, dy: number, reason?: TransactionReason): boolean;
  removeElements(ids: Iterable<string>, reason?: TransactionReason): boolean;
  removeEdges(ids: Iterable<string>, reason?: TransactionReason): boolean;
  groupElements(ids: Iterable<string>, reason?: TransactionReason): string | null;
  ungroupElements(ids: Iterable<string>, reason?: TransactionReason): string[];
  setBackground(colour: string, reason?: TransactionReason): boolean;
  setEdgeStyle(style: EdgeStyle | null, reason?: TransactionReason): boolean;
  /** From now on every transaction and replacement answers false; subscriptions and the index are cleared. */
  destroy(): void;
}

export interface SceneStoreOptions {
  /** The empty scene when missing. */
  scene?: unknown;
  /** Exactly false installs the scene as given; otherwise it is parsed first. */
  normalize?: boolean;
  /** The element types the parser knows; the built-in ones when missing. */
  registry?: ElementTypeRegistry;
  grid?: SpatialGridOptions;
}

/**
 * One list of the scene: records by id, their order, and what changed since the scene value was
 * last built, so that the next value copies the previous list and swaps only the changed records.
 */
class Table<T extends { id: string }> {
  map = new Map<string, T>();
  order: string[] = [];
  private built: T[] | null = null;
  private positions: Map<string, number> | null = null;
  private dirty = new Set<string>();
  private reordered = false;

  load(records: readonly T[]): void {
    const map = new Map<string, T>();
    const order: string[] = [];
    for (const record of records) {
      if (map.has(record.id)) continue;
      map.set(record.id, record);
      order.push(record.id);
    }
    this.map = map;
    this.order = order;
    this.built = records as T[];
    this.positions = null;
    this.dirty.clear();
    this.reordered = false;
  }

  /**
   * Installs a new list (an undo, a remote change) and answers what differs by identity. A list in
   * the same order, the usual case, is taken over in place: only its changed records are touched.
   */
  replace(records: readonly T[]): RecordChange<T>[] {
    const entries: RecordChange<T>[] = [];
    const sameOrder = records.length === this.order.length && records.every((record, at) => record.id === this.order[at]);
    if (sameOrder) {
      for (const record of records) {
        const before = this.map.get(record.id);
        if (before === record) continue;
        entries.push(recordChange(record.id, before, record));
        this.map.set(record.id, record);
      }
      const positions = this.built === null || this.reordered ? null : this.positions;
      this.built = records as T[];
      this.positions = positions;
      this.dirty.clear();
      this.reordered = false;
      return entries;
    }
    const old = this.map;
    this.load(records);
    for (const [id, record] of this.map) {
      const before = old.get(id);
      if (before !== record) entries.push(recordChange(id, before, record));
    }
    for (const [id, before] of old) if (!this.map.has(id)) entries.push(recordChange<T>(id, before, undefined));
    return entries;
  }

  /** Records the commit of a transaction that changed these ids (and maybe the order). */
  changed(ids: Iterable<string>, reordered: boolean): void {
    for (const id of ids) this.dirty.add(id);
    if (reordered) this.reordered = true;
  }

  /** The list in order, as fresh as the last commit. */
  list(): T[] {
    if (this.built && !this.reordered) {
      if (this.dirty.size === 0) return this.built;
      if (!this.positions) this.positions = new Map(this.built.map((record, at) => [record.id, at]));
      const next = this.built.slice();
      for (const id of this.dirty) next[this.positions.get(id)!] = this.map.get(id)!;
      this.dirty.clear();
      this.built = next;
      return next;
    }
    this.built = this.order.map((id) => this.map.get(id)!);
    this.positions = null;
    this.dirty.clear();
    this.reordered = false;
    return this.built;
  }

  /** A list of the current state without touching the caches (for reads inside a transaction). */
  snapshot(): T[] {
    return this.order.map((id) => this.map.get(id)!);
  }
}

/**
 * One list's edits within a transaction: each record's value before its first change is saved, and
 * the order is copied on its first structural change, so a transaction of updates copies no order.
 */
class TableEdit<T extends { id: string }> {
  readonly saved = new Map<string, T | undefined>();
  readonly savedOrder: string[];

  constructor(readonly table: Table<T>) {
    this.savedOrder = table.order;
  }

  get(id: string): T | undefined {
    return this.table.map.get(id);
  }

  private save(id: string): void {
    if (!this.saved.has(id)) this.saved.set(id, this.table.map.get(id));
  }

  private ownOrder(): string[] {
    if (this.table.order === this.savedOrder) this.table.order = this.savedOrder.slice();
    return this.table.order;
  }

  /** Replaces the record with the same id in place, else appends it. */
  put(record: T): void {
    this.save(record.id);
    if (!this.table.map.has(record.id)) this.ownOrder().push(record.id);
    this.table.map.set(record.id, record);
  }

  /** Removes the records present. */
  drop(ids: Iterable<string>): void {
    const present = [...new Set(ids)].filter((id) => this.table.map.has(id));
    if (present.length === 0) return;
    for (const id of present) {
      this.save(id);
      this.table.map.delete(id);
    }
    this.table.order = this.ownOrder().filter((id) => this.table.map.has(id));
  }

  /** The order was copied, so it may have changed. */
  get orderTouched(): boolean {
    return this.table.order !== this.savedOrder;
  }

  get reordered(): boolean {
    return this.orderTouched && !sameList(this.table.order, this.savedOrder);
  }

  /** The saved records that differ from the current ones. */
  entries(): RecordChange<T>[] {
    const entries: RecordChange<T>[] = [];
    for (const [id, before] of this.saved) {
      const after = this.table.map.get(id);
      if (before !== after) entries.push(recordChange(id, before, after));
    }
    return entries;
  }

  rollback(): void {
    for (const [id, record] of this.saved) {
      if (record === undefined) this.table.map.delete(id);
      else this.table.map.set(id, record);
    }
    this.table.order = this.savedOrder;
  }

  /** Hands the table the commit's changed records, or puts back the saved order when nothing changed. */
  commit(entries: readonly RecordChange<T>[], changed: boolean): void {
    if (!changed) {
      this.table.order = this.savedOrder;
      return;
    }
    this.table.changed(
      entries.filter((entry) => entry.after).map((entry) => entry.id),
      this.orderTouched,
    );
  }
}

function boxOf(element: BoardElement): Rect {
  return { x: element.x, y: element.y, width: element.width, height: element.height };
}

function notifyAll(listeners: Iterable<Listener> | undefined): void {
  if (listeners) for (const listener of [...listeners]) listener();
}

/**
 * Whether a change of this client's own takes the board past the number of elements or connectors a board
 * takes (and further than it was): a scene stored past them would be refused when the board next opens.
 * Changes from elsewhere were checked where they entered.
 */
function grewPastLimits(
  reason: TransactionReason,
  before: { elements: number; edges: number },
  elementCount: number,
  edgeCount: number,
): boolean {
  if (reason === "remote") return false;
  return (
    (elementCount > BOARD_SCENE_LIMITS.elements && elementCount > before.elements) ||
    (edgeCount > BOARD_SCENE_LIMITS.edges && edgeCount > before.edges)
  );
}

/** The live scene of one open board, with transactions, a version counter, subscriptions and a spatial index. */
export function createSceneStore(options: SceneStoreOptions = {}): SceneStore {
  const initial: BoardScene =
    options.normalize === false
      ? ((options.scene as BoardScene | undefined) ?? createEmptyScene())
      : parseScene(options.scene ?? createEmptyScene(), options.registry ? { registry: options.registry } : {});

  const elements = new Table<BoardElement>();
  const edges = new Table<BoardEdge>();
  const groups = new Table<BoardGroup>();
  let background = initial.background;
  let edgeStyle = initial.edgeStyle;
  let cached: BoardScene | null = initial;
  let version = 0;
  let destroyed = false;
  const grid = createSpatialGrid(options.grid);

  const listeners = new Set<Listener>();
  const transactionListeners = new Set<TransactionListener>();
  const elementListeners = new Map<string, Set<Listener>>();
  const edgeListeners = new Map<string, Set<Listener>>();

  function install(scene: BoardScene): void {
    elements.load(scene.elements);
    edges.load(scene.edges);
    groups.load(scene.groups ?? []);
    background = scene.background;
    edgeStyle = scene.edgeStyle;
    cached = scene;
  }
  install(initial);
  for (const element of elements.map.values()) grid.set(element.id, boxOf(element));

  function getScene(): BoardScene {
    if (cached) return cached;
    const scene: BoardScene = {
      version: 1,
      elements: elements.list(),
      edges: edges.list(),
      groups: groups.list(),
      background,
    };
    if (edgeStyle !== undefined) scene.edgeStyle = edgeStyle;
    cached = scene;
    return scene;
  }

  function notify(reason: TransactionReason, changes: ChangeSet): void {
    const elementIds = changes.elements.map((entry) => entry.id);
    const edgeIds = changes.edges.map((entry) => entry.id);
    const event: TransactionEvent | null =
      transactionListeners.size > 0
        ? {
            scene: getScene(),
            reason,
            version,
            elements: elementIds,
            edges: edgeIds,
            groups: changes.groups.map((entry) => entry.id),
            changes,
          }
        : null;
    for (const id of elementIds) notifyAll(elementListeners.get(id));
    for (const id of edgeIds) notifyAll(edgeListeners.get(id));
    notifyAll(listeners);
    if (event) for (const listener of [...transactionListeners]) listener(event);
  }

  function reindex(changed: readonly RecordChange<BoardElement>[]): void {
    for (const entry of changed) {
      if (entry.after) grid.set(entry.id, boxOf(entry.after));
      else grid.delete(entry.id);
    }
  }

  function createEditor(
    reason: TransactionReason,
    edits: { elements: TableEdit<BoardElement>; edges: TableEdit<BoardEdge>; groups: TableEdit<BoardGroup> },
  ): TransactionEditor {
    const { elements: elementEdit, edges: edgeEdit, groups: groupEdit } = edits;
    const putGroup = (group: BoardGroup) => groupEdit.put({ id: group.id, memberIds: [...group.memberIds] });
    const updateElement = (id: string, patch: ElementPatch): boolean => {
      const old = elementEdit.get(id);
      if (!old) return false;
      const next = applyElementPatch(old, patch);
      if (!differsByField(old, next)) return false;
      elementEdit.put(next);
      return true;
    };
    const updateEdge = (id: string, patch: EdgePatch): boolean => {
      const old = edgeEdit.get(id);
      if (!old) return false;
      const next = applyEdgePatch(old, patch);
      if (sameEdge(old, next)) return false;
      edgeEdit.put(next);
      return true;
    };

    const editor: TransactionEditor = {
      reason,
      getScene() {
        const scene: BoardScene = {
          version: 1,
          elements: elements.snapshot(),
          edges: edges.snapshot(),
          groups: groups.snapshot(),
          background,
        };
        if (edgeStyle !== undefined) scene.edgeStyle = edgeStyle;
        return scene;
      },
      getElement: (id) => elements.map.get(id),
      getEdge: (id) => edges.map.get(id),
      getGroup: (id) => groups.map.get(id),
      addElement: (element) => elementEdit.put(element),
      addElements(list) {
        for (const element of list) elementEdit.put(element);
      },
      updateElement,
      updateElements(ids, patch) {
        for (const id of new Set(ids)) updateElement(id, patch);
      },
      updateElementsStyle(ids, style) {
        for (const id of new Set(ids)) {
          const old = elements.map.get(id);
          if (!old) continue;
          const merged = mergeElementStyle(old.style, style);
          if (!sameElementStyle(old.style, merged)) elementEdit.put({ ...old, style: merged });
        }
      },
      moveElements(ids, dx, dy) {
        if (!isFiniteNumber(dx) || !isFiniteNumber(dy) || (dx === 0 && dy === 0)) return;
        for (const id of new Set(ids)) {
          const old = elements.map.get(id);
          if (old) elementEdit.put({ ...old, x: old.x + dx, y: old.y + dy });
        }
      },
      removeElements(ids) {
        const gone = new Set([...ids].filter((id) => elements.map.has(id)));
        if (gone.size === 0) return;
        elementEdit.drop(gone);
        const touching: string[] = [];
        for (const edge of edges.map.values()) {
          if (gone.has(edge.source) || gone.has(edge.target)) touching.push(edge.id);
        }
        edgeEdit.drop(touching);
        const broken: string[] = [];
        for (const group of groups.map.values()) {
          if (!group.memberIds.some((id) => gone.has(id))) continue;
          const memberIds = group.memberIds.filter((id) => !gone.has(id));
          if (memberIds.length < 2) broken.push(group.id);
          else groupEdit.put({ id: group.id, memberIds });
        }
        groupEdit.drop(broken);
      },
      addEdge: (edge) => edgeEdit.put(edge),
      updateEdge,
      updateEdgesStyle(ids, style) {
        for (const id of new Set(ids)) {
          const old = edges.map.get(id);
          if (!old) continue;
          const merged = mergeEdgeStyle(old.style, style);
          if (!sameEdgeStyle(old.style, merged)) edgeEdit.put({ ...old, style: merged });
        }
      },
      updateEdgesLabel(ids, label) {
        const text = readText(label, TEXT_LIMITS.label);
        if (text === undefined) return;
        for (const id of new Set(ids)) {
          const old = edges.map.get(id);
          if (old && old.label !== text) edgeEdit.put({ ...old, label: text });
        }
      },
      removeEdges: (ids) => edgeEdit.drop(ids),
      addGroup: putGroup,
      removeGroups: (ids) => groupEdit.drop(ids),
      updateGroup(id, memberIds) {
        const old = groups.map.get(id);
        if (!old) return false;
        const members = [...new Set(memberIds)];
        if (sameList(old.memberIds, members)) return false;
        groupEdit.put({ ...old, memberIds: members });
        return true;
      },
      groupElements(ids) {
        const members = [...new Set(ids)].filter((id) => elements.map.has(id));
        if (members.length < 2) return null;
        const before = editor.getScene();
        const { scene, groupId } = groupSceneElements(before, members);
        if (groupId === null) return null;
        const kept = new Set((scene.groups ?? []).map((group) => group.id));
        groupEdit.drop((before.groups ?? []).map((group) => group.id).filter((id) => !kept.has(id)));
        for (const group of scene.groups ?? []) {
          if (groups.map.get(group.id) !== group) putGroup(group);
        }
        groups.order = (scene.groups ?? []).map((group) => group.id);
        return groupId;
      },
      ungroupElements(ids) {
        const { removedGroupIds } = ungroupSceneElements(editor.getScene(), ids);
        groupEdit.drop(removedGroupIds);
        return removedGroupIds;
      },
      setBackground(colour) {
        if (isColourText(colour)) background = colour;
      },
      setEdgeStyle(style) {
        if (style === null) {
          edgeStyle = undefined;
          return;
        }
        const parsed = parseEdgeStyle(style);
        if (!edgeStyle || !sameEdgeStyle(edgeStyle, parsed)) edgeStyle = parsed;
      },
    };
    return editor;
  }

  function transact(reason: TransactionReason, fn: (editor: TransactionEditor) => void): boolean {
    if (destroyed) return false;
    const edits = { elements: new TableEdit(elements), edges: new TableEdit(edges), groups: new TableEdit(groups) };
    const before = { background, edgeStyle, elements: elements.map.size, edges: edges.map.size };
    const rollback = () => {
      edits.elements.rollback();
      edits.edges.rollback();
      edits.groups.rollback();
      background = before.background;
      edgeStyle = before.edgeStyle;
    };
    try {
      fn(createEditor(reason, edits));
    } catch (error) {
      rollback();
      throw error;
    }
    if (grewPastLimits(reason, before, elements.map.size, edges.map.size)) {
      rollback();
      return false;
    }

    const changes = emptyChangeSet();
    changes.elements = edits.elements.entries();
    changes.edges = edits.edges.entries();
    changes.groups = edits.groups.entries();
    if (background !== before.background) changes.background = { before: before.background, after: background };
    if (edgeStyle !== before.edgeStyle) changes.edgeStyle = edgeStyleChange(before.edgeStyle, edgeStyle);
    const changed = !isEmptyChangeSet(changes) || edits.elements.reordered || edits.edges.reordered || edits.groups.reordered;
    edits.elements.commit(changes.elements, changed);
    edits.edges.commit(changes.edges, changed);
    edits.groups.commit(changes.groups, changed);
    if (!changed) return false;

    cached = null;
    version += 1;
    reindex(changes.elements);
    notify(reason, changes);
    return true;
  }

  function replaceScene(scene: BoardScene, reason: TransactionReason = "import"): boolean {
    if (destroyed || scene === cached) return false;
    const current = { elements: elements.map.size, edges: edges.map.size };
    if (grewPastLimits(reason, current, scene.elements.length, scene.edges.length)) return false;
    const changes = emptyChangeSet();
    changes.elements = elements.replace(scene.elements);
    changes.edges = edges.replace(scene.edges);
    changes.groups = groups.replace(scene.groups ?? []);
    if (background !== scene.background) changes.background = { before: background, after: scene.background };
    if (edgeStyle !== scene.edgeStyle) changes.edgeStyle = edgeStyleChange(edgeStyle, scene.edgeStyle);
    background = scene.background;
    edgeStyle = scene.edgeStyle;
    cached = scene;
    version += 1;
    reindex(changes.elements);
    notify(reason, changes);
    return true;
  }

  function subscribeTo(map: Map<string, Set<Listener>>, id: string, listener: Listener): () => void {
    let set = map.get(id);
    if (!set) map.set(id, (set = new Set()));
    set.add(listener);
    return () => {
      const current = map.get(id);
      current?.delete(listener);
      if (current?.size === 0) map.delete(id);
    };
  }

  const run = <T>(reason: TransactionReason, fn: (editor: TransactionEditor) => T, fallback: T): T => {
    let result = fallback;
    transact(reason, (editor) => {
      result = fn(editor);
    });
    return result;
  };

  return {
    getScene,
    getVersion: () => version,
    getElementCount: () => elements.map.size,
    getSceneItemCount: () => elements.map.size + edges.map.size,
    getElement: (id) => elements.map.get(id),
    getEdge: (id) => edges.map.get(id),
    getGroup: (id) => groups.map.get(id),
    query(rect, margin = 0) {
      const found: BoardElement[] = [];
      for (const id of grid.query(rect, margin)) {
        const element = elements.map.get(id);
        if (element) found.push(element);
      }
      return found;
    },
    subscribe(listener) {
      listeners.add(listener);
      return () => listeners.delete(listener);
    },
    subscribeTransactions(listener) {
      transactionListeners.add(listener);
      return () => transactionListeners.delete(listener);
    },
    subscribeElement: (id, listener) => subscribeTo(elementListeners, id, listener),
    subscribeEdge: (id, listener) => subscribeTo(edgeListeners, id, listener),
    transact,
    replaceScene,
    addElement: (element, reason = "element") => transact(reason, (e) => e.addElement(element)),
    addEdge: (edge, reason = "edge") => transact(reason, (e) => e.addEdge(edge)),
    updateElement: (id, patch, reason = "element") => transact(reason, (e) => e.updateElement(id, patch)),
    updateElementsStyle: (ids, style, reason = "style") => transact(reason, (e) => e.updateElementsStyle(ids, style)),
    updateEdgesStyle: (ids, style, reason = "style") => transact(reason, (e) => e.updateEdgesStyle(ids, style)),
    updateEdgesLabel: (ids, label, reason = "style") => transact(reason, (e) => e.updateEdgesLabel(ids, label)),
    updateEdge: (id, patch, reason = "edge") => transact(reason, (e) => e.updateEdge(id, patch)),
    moveElements: (ids, dx, dy, reason = "element") => transact(reason, (e) => e.moveElements(ids, dx, dy)),
    removeElements: (ids, reason = "delete") => transact(reason, (e) => e.removeElements(ids)),
    removeEdges: (ids, reason = "delete") => transact(reason, (e) => e.removeEdges(ids)),
    groupElements: (ids, reason = "element") => run(reason, (e) => e.groupElements(ids), null),
    ungroupElements: (ids, reason = "element") => run<string[]>(reason, (e) => e.ungroupElements(ids), []),
    setBackground: (colour, reason = "background") => transact(reason, (e) => e.setBackground(colour)),
    setEdgeStyle: (style, reason = "style") => transact(reason, (e) => e.setEdgeStyle(style)),
    destroy() {
      destroyed = true;
      listeners.clear();
      transactionListeners.clear();
      elementListeners.clear();
      edgeListeners.clear();
      grid.clear();
    },
  };
}
