import { Extension, type Content, type Editor } from "@tiptap/core";
import type { CollaborationOptions } from "@tiptap/extension-collaboration";
import type { Node as PMNode } from "@tiptap/pm/model";
import { Plugin, PluginKey, type EditorState, type Transaction } from "@tiptap/pm/state";
import {
  absolutePositionToRelativePosition,
  getRelativeSelection,
  initProseMirrorDoc,
  updateYFragment,
  ySyncPluginKey,
  yUndoPluginKey,
  type ProsemirrorBinding,
  type RelativeSelection,
  type UndoPluginState,
} from "@tiptap/y-tiptap";
import * as Y from "yjs";
import { blockAt, blockStarts } from "../block-window";

/*
 * The shared document follows the editor block by block. The binding's own way lists, maps and compares
 * every top-level block at each change; here only the top-level blocks between the first and the last one
 * that differ from the document the shared one last held are written. A change over many blocks (a move, a
 * large paste or deletion) still goes the binding's own way, which pairs moved blocks.
 */

/** Changes over more top-level blocks than this go the binding's own way. */
const FEW_BLOCKS = 16;

export interface DifferingBlocks {
  start: number;
  /** Exclusive ends in the document before and after. */
  oldEnd: number;
  newEnd: number;
}

/** The top-level blocks between the first and the last that are not the same node in both documents. */
export function differingBlocks(before: PMNode, after: PMNode): DifferingBlocks {
  const shorter = Math.min(before.childCount, after.childCount);
  let start = 0;
  while (start < shorter && before.child(start) === after.child(start)) start += 1;
  let oldEnd = before.childCount;
  let newEnd = after.childCount;
  while (oldEnd > start && newEnd > start && before.child(oldEnd - 1) === after.child(newEnd - 1)) {
    oldEnd -= 1;
    newEnd -= 1;
  }
  return { start, oldEnd, newEnd };
}

/** Bindings already followed block by block, and those drawn once: a binding outlives its plugin's views. */
const synced = new WeakMap<ProsemirrorBinding, BlockSync>();
const rendering = new WeakSet<ProsemirrorBinding>();

/**
 * What the editor document was when the shared document last held the same content, with the fragment's
 * top-level elements in order then (none when one is not an element).
 */
interface Held {
  doc: PMNode | null;
  elements: Y.XmlElement[] | null;
}

/** Records that the fragment holds `doc`, listing its elements: where the whole page was gone through anyway. */
function hold(held: Held, doc: PMNode, fragment: Y.XmlFragment): void {
  const list = fragment.toArray();
  held.doc = doc;
  held.elements = list.every((type) => type instanceof Y.XmlElement) ? (list as Y.XmlElement[]) : null;
}

function showingSnapshot(binding: ProsemirrorBinding): boolean {
  const view = binding.prosemirrorView;
  const sync = view ? ySyncPluginKey.getState(view.state) : undefined;
  return !sync || sync.snapshot != null || sync.prevSnapshot != null;
}

/**
 * Whether the editor holds the shared document as the binding last drew or wrote it: each top-level element
 * maps to the editor's block in its place.
 */
export function holdsSharedDocument(binding: ProsemirrorBinding, doc: PMNode): boolean {
  const fragment = binding.type;
  if (binding.invalidContentError !== null || fragment.length === 0 || fragment.length !== doc.childCount) return false;
  let index = 0;
  for (const element of fragment.toArray()) {
    if (binding.mapping.get(element) !== doc.child(index)) return false;
    index += 1;
  }
  return true;
}

/**
 * A position of the editor's document as a position in the shared one, for a document the fragment holds
 * element for element, whose elements in order are `elements`. The binding's own conversion counts its way
 * from the fragment's first element to the position's block, at every change; this goes to the block
 * directly and counts only inside it, as the binding's conversion does from there, so both give the same.
 * Null where that shortcut does not apply (a position between blocks, an element that is not the block's).
 */
export function relativePositionInBlock(
  pos: number,
  doc: PMNode,
  fragment: Y.XmlFragment,
  elements: readonly Y.XmlElement[],
  mapping: ProsemirrorBinding["mapping"],
): Y.RelativePosition | null {
  if (pos <= 0 || pos >= doc.content.size || elements.length !== doc.childCount) return null;
  const index = blockAt(doc, pos);
  const start = blockStarts(doc)[index]!;
  const element = elements[index];
  if (pos === start || element === undefined || mapping.get(element) !== doc.child(index)) return null;
  const item = element._item;
  if (item === null || item.deleted || item.parent !== fragment) return null;
  return relativeFrom(element, pos - start, fragment, mapping);
}

type XmlType = Y.XmlElement | Y.XmlText | Y.XmlFragment | Y.XmlHook;

const typeOf = (item: Y.Item | null): XmlType | null =>
  item !== null && item.content instanceof Y.ContentType ? (item.content.type as XmlType) : null;

const parentOf = (item: Y.Item | null): XmlType | null => (item === null ? null : (item.parent as XmlType));

const atItem = (type: XmlType, item: Y.Item): Y.RelativePosition =>
  type._item === null
    ? new Y.RelativePosition(null, Y.findRootTypeKey(type), item.id)
    : new Y.RelativePosition(Y.createID(type._item.id.client, type._item.id.clock), null, item.id);

const atType = (type: XmlType): Y.RelativePosition =>
  new Y.RelativePosition(type._item === null ? null : type._item.id, type._item === null ? Y.findRootTypeKey(type) : null, null);

/**
 * The binding's conversion from the point where its walk has come to top-level element `from` with `pos` left
 * to go (more than 0 and less than the block's size), walked the same way from there.
 */
function relativeFrom(
  from: Y.XmlElement,
  left: number,
  fragment: Y.XmlFragment,
  mapping: ProsemirrorBinding["mapping"],
): Y.RelativePosition | null {
  let pos = left;
  let n: XmlType | null = from;
  while (n !== null && n !== fragment) {
    if (n instanceof Y.XmlText) {
      if (n._length >= pos) return Y.createRelativePositionFromTypeIndex(n, pos, -1);
      pos -= n._length;
      if (n._item !== null && n._item.next !== null) n = typeOf(n._item.next);
      else {
        do {
          n = parentOf(n!._item);
          pos -= 1;
        } while (n !== fragment && n !== null && n._item !== null && n._item.next === null);
        if (n !== null && n !== fragment) n = n._item === null ? null : typeOf(n._item.next);
      }
    } else {
      const mapped = mapping.get(n as Y.XmlElement);
      const size = mapped !== undefined && !Array.isArray(mapped) ? mapped.nodeSize : 0;
      if (n._first !== null && pos < size) {
        n = typeOf(n._first);
        pos -= 1;
      } else {
        if (pos === 1 && n._length === 0 && size > 1) return atType(n);
        pos -= size;
        if (n._item !== null && n._item.next !== null) n = typeOf(n._item.next);
        else {
          if (pos === 0) {
            const parent: XmlType | null = n._item === null ? n : parentOf(n._item);
            return parent === null ? null : atType(parent);
          }
          do {
            n = parentOf(n!._item);
            if (n === null) return null;
            pos -= 1;
          } while (n !== fragment && n._item?.next === null);
          if (n !== fragment) n = typeOf(n._item?.next ?? null);
        }
      }
    }
    if (n === null) return null;
    if (pos === 0 && !(n instanceof Y.XmlText) && n !== fragment) {
      const parent = parentOf(n._item);
      return n._item === null || parent === null ? null : atItem(parent, n._item);
    }
  }
  return null;
}

/** The shared undo's state field: it records the selection before every transaction. */
interface UndoField {
  name: string;
  apply: (tr: Transaction, value: UndoPluginState, oldState: EditorState, newState: EditorState) => UndoPluginState;
}
const undoFields = new WeakSet<UndoField>();

class BlockSync {
  constructor(
    private readonly binding: ProsemirrorBinding,
    private readonly held: Held,
  ) {
    const whole = binding._prosemirrorChanged.bind(binding);
    binding._prosemirrorChanged = (doc) => this.changed(doc, whole);
    // The binding's record of the selection before each change of the shared document, as it takes it itself.
    // Not while the editor's own change is written (the editor then holds a document the shared one does not
    // yet): the binding sets the record again with the change, and reads it only for other people's changes.
    const before = () => {
      const view = binding.prosemirrorView;
      if (view == null || binding.invalidContentError !== null || binding.beforeTransactionSelection !== null) return;
      const { state } = view;
      if (held.doc === null || held.doc === state.doc) binding.beforeTransactionSelection = this.relativeSelection(state);
    };
    binding.doc.off("beforeAllTransactions", binding.beforeAllTransactions);
    (binding as { beforeAllTransactions: () => void }).beforeAllTransactions = before;
    if (binding.prosemirrorView !== null) binding.doc.on("beforeAllTransactions", before);
  }

  /**
   * Has the shared undo's state take the selection before each change the way the binding's selection is
   * taken here: it does so at every transaction, before the change reaches the shared document.
   */
  followUndo(state: EditorState): void {
    const field = (state as unknown as { config: { fields: UndoField[] } }).config.fields.find(
      (candidate) => candidate.name === (yUndoPluginKey as unknown as { key: string }).key,
    );
    if (field === undefined || undoFields.has(field)) return;
    undoFields.add(field);
    // A change drawn from the shared document has changed it already: the binding's own conversion then.
    const before = (tr: Transaction, state: EditorState) =>
      (tr.getMeta(ySyncPluginKey) as { isChangeOrigin?: boolean } | undefined)?.isChangeOrigin
        ? getRelativeSelection(this.binding, state)
        : this.relativeSelection(state);
    field.apply = (tr, value, oldState) => ({
      ...value,
      prevSel: this.binding.invalidContentError === null ? before(tr, oldState) : value.prevSel,
      hasUndoOps: value.undoManager.undoStack.length > 0,
      hasRedoOps: value.undoManager.redoStack.length > 0,
    });
  }

  private changed(doc: PMNode, whole: (doc: PMNode) => void): void {
    const { binding, held } = this;
    const view = binding.prosemirrorView;
    if (view === null || binding.invalidContentError !== null || showingSnapshot(binding)) return whole(doc);
    const before = held.doc;
    let written = before === doc;
    if (!written && before !== null && binding.type.length === before.childCount) {
      binding.doc.transact(() => (written = this.write(before, doc)), ySyncPluginKey);
    }
    if (!written) return (whole(doc), hold(held, doc, binding.type));
    held.doc = doc;
    binding.beforeTransactionSelection = this.relativeSelection(view.state);
  }

  /** The fragment's top-level elements in order, while it holds `doc` element for element. */
  private elementsOf(doc: PMNode): Y.XmlElement[] | null {
    return this.held.doc === doc ? this.held.elements : null;
  }

  /** The selection in the shared document's terms, as the binding's own `getRelativeSelection` gives it. */
  private relativeSelection(state: EditorState): RelativeSelection {
    const { binding } = this;
    const elements = this.elementsOf(state.doc);
    const relative = (pos: number) =>
      (elements === null ? null : relativePositionInBlock(pos, state.doc, binding.type, elements, binding.mapping)) ??
      absolutePositionToRelativePosition(pos, binding.type, binding.mapping);
    const { selection } = state;
    const json = selection.toJSON() as { type?: unknown };
    const type = typeof json.type === "string" ? json.type : "text";
    return {
      type,
      depth: type === "nodeRange" && "depth" in selection && typeof selection.depth === "number" ? selection.depth : undefined,
      anchor: relative(selection.anchor),
      head: relative(selection.head),
      absAnchor: selection.anchor,
      absHead: selection.head,
    };
  }

  /** Writes the blocks that differ into the shared fragment; false, having written nothing, when they are many. */
  private write(before: PMNode, after: PMNode): boolean {
    const { start, oldEnd, newEnd } = differingBlocks(before, after);
    if (oldEnd - start > FEW_BLOCKS || newEnd - start > FEW_BLOCKS) return false;
    const fragment = this.binding.type;
    const known = this.elementsOf(before);
    const olds = known === null ? fragment.slice(start, oldEnd) : known.slice(start, oldEnd);
    if (!olds.every((type) => type instanceof Y.XmlElement)) return false;
    const elements = olds as Y.XmlElement[];
    const news: PMNode[] = [];
    for (let index = start; index < newEnd; index += 1) news.push(after.child(index));

    // Blocks whose content stayed (a block split at its start, say) keep their shared element from either end.
    let left = 0;
    while (left < elements.length && left < news.length && this.sameContent(elements[left]!, news[left]!)) left += 1;
    let right = 0;
    while (
      right < elements.length - left &&
      right < news.length - left &&
      this.sameContent(elements[elements.length - 1 - right]!, news[news.length - 1 - right]!)
    ) {
      right += 1;
    }
    for (let at = 0; at < left; at += 1) this.update(elements[at]!, news[at]!);
    for (let at = 1; at <= right; at += 1) this.update(elements[elements.length - at]!, news[news.length - at]!);

    // The rest pairs up in order: the same type of block is updated, another replaced; the remainder goes or comes.
    const middleOld = elements.slice(left, elements.length - right);
    const middleNew = news.slice(left, news.length - right);
    const base = start + left;
    const paired = Math.min(middleOld.length, middleNew.length);
    const middle: Y.XmlElement[] = [];
    for (let at = 0; at < paired; at += 1) {
      const element = middleOld[at]!;
      const node = middleNew[at]!;
      if (element.nodeName === node.type.name) (this.update(element, node), middle.push(element));
      else {
        this.remove(base + at, [element]);
        middle.push(...this.insert(base + at, [node]));
      }
    }
    if (middleOld.length > paired) this.remove(base + paired, middleOld.slice(paired));
    if (middleNew.length > paired) middle.push(...this.insert(base + paired, middleNew.slice(paired)));
    this.held.elements =
      known === null
        ? null
        : [
            ...known.slice(0, start),
            ...elements.slice(0, left),
            ...middle,
            ...elements.slice(elements.length - right),
            ...known.slice(oldEnd),
          ];
    return true;
  }

  private sameContent(element: Y.XmlElement, node: PMNode): boolean {
    const held = this.binding.mapping.get(element);
    return (
      element.nodeName === node.type.name &&
      held !== undefined &&
      !Array.isArray(held) &&
      (held === node || held.content.eq(node.content))
    );
  }

  private update(element: Y.XmlElement, node: PMNode): void {
    if (this.binding.mapping.get(element) !== node) updateYFragment(this.binding.doc, element, node, this.binding);
  }

  private remove(index: number, elements: readonly Y.XmlElement[]): void {
    for (const element of elements) this.binding.mapping.delete(element);
    this.binding.type.delete(index, elements.length);
  }

  private insert(index: number, nodes: readonly PMNode[]): Y.XmlElement[] {
    const elements = nodes.map((node) => new Y.XmlElement(node.type.name));
    this.binding.type.insert(index, elements);
    elements.forEach((element, at) => updateYFragment(this.binding.doc, element, nodes[at]!, this.binding));
    return elements;
  }
}

/** Keeps the shared document's binding to the blocks a change touched; added beside the collaboration extension. */
export const VindraSharedSync = Extension.create({
  name: "vindraSharedSync",

  // What the binding draws from the shared document was linked, if at all, where it was typed: linking it here
  // would write into the others' text, and on a page's first drawing reads the whole page for links.
  dispatchTransaction({ transaction, next }) {
    const sync = transaction.getMeta(ySyncPluginKey) as { isChangeOrigin?: boolean } | undefined;
    if (sync?.isChangeOrigin === true) transaction.setMeta("preventAutolink", true);
    next(transaction);
  },

  addProseMirrorPlugins() {
    const held: Held = { doc: null, elements: null };
    return [
      new Plugin({
        key: new PluginKey("vindraSharedSync"),
        state: {
          init: () => null,
          apply(tr, value, _old, newState) {
            // The binding drew the shared document into the editor (another person's change, undo, the first
            // content): the two hold the same again.
            const meta = tr.getMeta(ySyncPluginKey) as { isChangeOrigin?: boolean } | undefined;
            const sync = ySyncPluginKey.getState(newState);
            if (meta?.isChangeOrigin && sync && sync.snapshot == null && sync.prevSnapshot == null)
              hold(held, newState.doc, sync.binding.type);
            return value;
          },
        },
        view(view) {
          // The editor builds its plugins' views again whenever a plugin is registered; the binding is the same.
          const binding = ySyncPluginKey.getState(view.state)?.binding;
          if (binding && !synced.has(binding)) {
            // An editor that started with the shared document in it holds it already.
            if (holdsSharedDocument(binding, view.state.doc)) hold(held, view.state.doc, binding.type);
            synced.set(binding, new BlockSync(binding, held));
          }
          // The state's fields are made again with the plugins.
          if (binding) synced.get(binding)!.followUndo(view.state);
          return {};
        },
      }),
    ];
  },
});

/** The shared fragment the editor's collaboration extension binds, if it has one. */
function sharedFragment(editor: Editor): Y.XmlFragment | null {
  const collaboration = editor.extensionManager.extensions.find((extension) => extension.name === "collaboration");
  if (collaboration === undefined) return null;
  const { fragment, document, field } = collaboration.options as CollaborationOptions;
  return fragment ?? document?.getXmlFragment(field) ?? null;
}

interface SharedRenderStorage {
  /** The editor's first document, built from the shared one, with the map from the one's elements to the other's blocks. */
  start: { doc: PMNode; mapping: ProsemirrorBinding["mapping"] } | null;
}

/**
 * Draws the shared document into the editor once. The editor starts with it: drawn into an empty editor, a long
 * page went through every plugin and the view as a change of the whole page. And the binding builds the whole
 * editor document afresh from the shared one each time its plugin's view is built, which the editor does again
 * for every plugin registered after it (its content component, menus): on a long page each of those cost as
 * much as the first drawing. Placed before the binding's plugin, so its view is built first.
 */
export const VindraSharedRender = Extension.create<Record<string, never>, SharedRenderStorage>({
  name: "vindraSharedRender",
  priority: 1_002,

  addStorage() {
    return { start: null };
  },

  onBeforeCreate() {
    const fragment = sharedFragment(this.editor);
    if (fragment === null || fragment.length === 0) return;
    const start = initProseMirrorDoc(fragment, this.editor.schema);
    // Elements the schema refused are left out; a page left with none starts empty, as the binding draws it.
    // Blocks the document does not hold as they stand (a list item outside its list) are fitted by the
    // binding's drawing: taken as built, they would leave the editor a document it cannot change.
    if (start.doc.childCount === 0 || !this.editor.schema.topNodeType.validContent(start.doc.content)) return;
    this.storage.start = { doc: start.doc, mapping: start.mapping };
    // tiptap takes a document node as it is, though its types name only JSON and HTML.
    this.editor.options.content = start.doc as unknown as Content;
  },

  addProseMirrorPlugins() {
    const { storage, editor } = this;
    return [
      new Plugin({
        key: new PluginKey("vindraSharedRender"),
        view(view) {
          const binding = ySyncPluginKey.getState(view.state)?.binding;
          if (binding && !rendering.has(binding)) {
            rendering.add(binding);
            // The binding takes the map the first document was built with, so it knows the editor holds the
            // shared document. Only while the editor shows that very document: an editor put back on the page
            // may have missed changes, and is drawn afresh.
            const start = storage.start;
            storage.start = null;
            // The editor was built from it; left in its options, the first page would outlive every change.
            if (start !== null) editor.options.content = "";
            if (start !== null && view.state.doc === start.doc && binding.mapping.size === 0) {
              (binding as { mapping: ProsemirrorBinding["mapping"] }).mapping = start.mapping;
            }
            const whole = binding._forceRerender.bind(binding);
            binding._forceRerender = () => {
              const current = binding.prosemirrorView;
              if (current === null || !holdsSharedDocument(binding, current.state.doc)) whole();
            };
          }
          return {};
        },
      }),
    ];
  },
});
