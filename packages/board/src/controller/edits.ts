import type { TransactionReason } from "../engine/store.ts";
import { nextZIndex } from "../scene/arrange.ts";
import {
  createCardElement,
  createEdge,
  createImageElement,
  createMindMapElement,
  createRegisteredElement,
} from "../scene/factories.ts";
import { insertFragment } from "../scene/fragments.ts";
import { expandToGroups } from "../scene/groups.ts";
import type { BoardEdge, BoardElement, BoardFragment, BoardScene, CardElement, ElementPatchEntry } from "../scene/types.ts";
import { BOARD_IMAGE_SETTINGS, centredAt, facingSide, imageElementSize, stackedZIndex } from "./content.ts";
import { messageOf, type ControllerCore } from "./core.ts";
import type { BoardTool } from "./tools.ts";
import type { AddOptions, BoardKeyEvent, CardOptions, Connection, CustomAddOptions, InsertContentOptions } from "./types.ts";

/* The board's edits: tools, adding, inserting, removing, grouping, locking and the history's steps. */

export type BoardEdits = ReturnType<typeof createEdits>;

export function createEdits(core: ControllerCore) {
  const { store, history, registry, recorded, setSelection, changeSelection, selectedElementIds, selectedEdgeIds, notify } = core;
  const { messages, readOnly, offered, getViewportCenter, fitView, setState } = core;

  /** Scene operations on the selection leave locked elements where they were. */
  function keepLocked(before: BoardScene, after: BoardScene): BoardScene {
    if (after === before) return after;
    const originals = new Map(before.elements.filter((e) => e.locked).map((e) => [e.id, e]));
    if (originals.size === 0) return after;
    return { ...after, elements: after.elements.map((e) => originals.get(e.id) ?? e) };
  }

  // Keys pressed between the start of an edit and its field taking the keyboard (a new note's field appears a
  // moment after the press that placed it): they are the text's, not shortcuts.
  let typedAhead: { id: string; text: string } | null = null;

  /** Keeps a key for the edited element's text while its field is not there yet; answers whether it did. */
  function typeAhead(event: BoardKeyEvent): boolean {
    const id = history.editingId;
    if (id === null || event.ctrlKey || event.metaKey || event.altKey) return false;
    const character = [...event.key].length === 1;
    if (!character && event.key !== "Backspace") return false;
    if (typedAhead?.id !== id) typedAhead = { id, text: "" };
    typedAhead.text = character ? typedAhead.text + event.key : [...typedAhead.text].slice(0, -1).join("");
    event.preventDefault();
    return true;
  }

  function takeTypedAhead(id: string): string {
    if (typedAhead?.id !== id) return "";
    const { text } = typedAhead;
    typedAhead = null;
    return text;
  }

  function endEdit(): void {
    if (history.editingId === null) return;
    recorded(() => history.endTextEdit());
  }

  function cancelEdit(): void {
    if (history.editingId === null) return;
    recorded(() => history.cancelTextEdit());
    setSelection(core.state.selection);
  }

  function setTool(tool: BoardTool): void {
    if (readOnly() && tool !== "select" && tool !== "hand") return;
    if (!offered().includes(tool)) return;
    endEdit();
    if (tool === "mindmap") {
      addMindMap();
      return;
    }
    if (tool === "image") {
      core.options.onRequestImage?.();
      return;
    }
    if (tool !== "select" && tool !== "hand" && tool !== "arrow") changeSelection([]);
    if (tool !== core.state.tool) setState({ tool });
  }

  function addElement(element: BoardElement, addOptions: AddOptions = {}): string {
    if (readOnly()) return element.id;
    const scene = store.getScene();
    let placed = addOptions.center ? centredAt(element, getViewportCenter()) : element;
    placed = { ...placed, zIndex: stackedZIndex(placed, scene.elements) };
    const added = placed;
    if (addOptions.history === false) store.addElement(added, "element");
    else recorded(() => history.transact("element", (editor) => editor.addElement(added)));
    if (addOptions.select !== false) setSelection([added.id]);
    return added.id;
  }

  function addCard(cardOptions: CardOptions = {}): string {
    const { center, select, history: record, ...fields } = cardOptions;
    const card: CardElement = createCardElement({ ...fields, width: fields.width ?? 360, height: fields.height ?? 210 });
    return addElement(card, { center, select, history: record });
  }

  function addCustomElement(type: string, customOptions: CustomAddOptions = {}): string | null {
    const { center, select, history: record, ...fields } = customOptions;
    try {
      return addElement(createRegisteredElement(registry, type, fields), { center, select, history: record });
    } catch (error) {
      notify(messageOf(error) || messages().customCreateError(type), "error");
      return null;
    }
  }

  function addMindMap(addOptions: AddOptions = {}): string {
    return addElement(createMindMapElement(), { ...addOptions, center: addOptions.center !== false });
  }

  function addEdge(edge: BoardEdge, addOptions: AddOptions = {}): string {
    if (readOnly()) return edge.id;
    const placed = { ...edge, zIndex: nextZIndex(store.getScene().edges) };
    if (addOptions.history === false) store.addEdge(placed, "edge");
    else recorded(() => history.transact("edge", (editor) => editor.addEdge(placed)));
    if (addOptions.select === true) setSelection([placed.id]);
    return placed.id;
  }

  function addConnectedElement(element: BoardElement, connection: Connection, addOptions: AddOptions = {}): string {
    const source = store.getElement(connection.source);
    if (!source) return addElement(element, addOptions);
    if (readOnly()) return element.id;
    const scene = store.getScene();
    let placed = addOptions.center ? centredAt(element, getViewportCenter()) : element;
    placed = { ...placed, zIndex: stackedZIndex(placed, scene.elements) };
    const added = placed;
    const edge = createEdge(source.id, added.id, {
      sourceHandle: connection.sourceHandle ?? facingSide(added, source),
      targetHandle: connection.targetHandle ?? facingSide(source, added),
      style: core.state.edgeStyle,
      zIndex: nextZIndex(scene.edges),
    });
    const write = (editor: { addElement(e: BoardElement): void; addEdge(e: BoardEdge): void }) => {
      editor.addElement(added);
      editor.addEdge(edge);
    };
    if (addOptions.history === false) store.transact("element", write);
    else recorded(() => history.transact("element", write));
    if (addOptions.select !== false) setSelection([added.id]);
    return added.id;
  }

  async function addImage(file: File, addOptions: AddOptions = {}): Promise<string | null> {
    if (readOnly()) return null;
    if (!file.type.startsWith("image/")) {
      notify(messages().imageNotAnImage, "error");
      return null;
    }
    try {
      if (!core.options.prepareImage) throw new Error(messages().imageAddError);
      const prepared = await core.options.prepareImage(file, BOARD_IMAGE_SETTINGS);
      let src = prepared.dataUrl;
      let assetId: string | undefined;
      if (core.options.persistImage) {
        const persisted = await core.options.persistImage({ ...prepared, alt: file.name });
        if (!persisted || (!persisted.src && !persisted.assetId)) return null;
        src = persisted.src ?? "";
        assetId = persisted.assetId || undefined;
      }
      const element = createImageElement({
        ...imageElementSize(prepared.width, prepared.height),
        src,
        ...(assetId ? { assetId } : {}),
        alt: file.name,
      });
      return addElement(element, { ...addOptions, center: addOptions.center !== false });
    } catch (error) {
      notify(messageOf(error) || messages().imageAddError, "error");
      return null;
    }
  }

  function insertContent(fragment: BoardFragment, insertOptions: InsertContentOptions = {}): string[] {
    if (readOnly()) return [];
    const result = insertFragment(store.getScene(), fragment, {
      at: insertOptions.at ?? getViewportCenter(),
      ...(insertOptions.anchor ? { anchor: insertOptions.anchor } : {}),
    });
    if (result.elementIds.length === 0) return [];
    recorded(() => history.replaceScene(result.scene, "element", { record: insertOptions.history !== false }));
    if (insertOptions.select !== false) setSelection(result.elementIds);
    return result.elementIds;
  }

  function removeElementsLive(ids: readonly string[]): void {
    if (readOnly()) return;
    recorded(() => history.transact("delete", (editor) => editor.removeElements(ids)));
    setSelection(core.state.selection);
  }

  function deleteSelection(): void {
    if (readOnly() || core.state.selection.length === 0) return;
    cancelEdit();
    const edges = selectedEdgeIds();
    const elements = selectedElementIds();
    recorded(() =>
      history.transact("delete", (editor) => {
        editor.removeEdges(edges);
        editor.removeElements(elements);
      }),
    );
    changeSelection([]);
  }

  function replaceSelected(reason: TransactionReason, change: (scene: BoardScene, ids: string[]) => BoardScene): void {
    if (readOnly()) return;
    const ids = selectedElementIds();
    if (ids.length === 0) return;
    const scene = store.getScene();
    const next = change(scene, ids);
    if (next !== scene) recorded(() => history.replaceScene(next, reason));
  }

  function setSelectionLocked(locked: boolean): void {
    if (readOnly()) return;
    const ids = selectedElementIds();
    if (ids.length === 0) return;
    recorded(() => history.transact("element", (editor) => editor.updateElements(ids, { locked })));
  }

  function groupSelection(): string | null {
    if (readOnly()) return null;
    const ids = selectedElementIds();
    let groupId: string | null = null;
    if (ids.length >= 2) {
      recorded(() =>
        history.transact("element", (editor) => {
          groupId = editor.groupElements(ids);
        }),
      );
    }
    if (groupId === null) notify(messages().groupNeedTwo, "error");
    else notify(messages().groupDone, "info");
    return groupId;
  }

  function ungroupSelection(): string[] {
    if (readOnly()) return [];
    const ids = selectedElementIds();
    if (ids.length === 0) return [];
    let removed: string[] = [];
    recorded(() =>
      history.transact("element", (editor) => {
        removed = editor.ungroupElements(ids);
      }),
    );
    if (removed.length > 0) notify(messages().ungroupDone, "info");
    return removed;
  }

  function applyPatches(patches: readonly ElementPatchEntry[]): void {
    if (core.contentReadOnly() || patches.length === 0) return;
    recorded(() =>
      history.transact("element", (editor) => {
        for (const { id, patch } of patches) editor.updateElement(id, patch);
      }),
    );
  }

  function install(scene: BoardScene): boolean {
    const changed = recorded(() => history.replaceScene(scene, "import"));
    changeSelection([]);
    setTimeout(fitView, 0);
    return changed;
  }

  function undo(): void {
    recorded(() => history.undo());
  }

  function redo(): void {
    recorded(() => history.redo());
  }

  function nudge(dx: number, dy: number): void {
    const scene = store.getScene();
    const ids = expandToGroups(scene, selectedElementIds()).filter((id) => store.getElement(id)?.locked === false);
    if (ids.length === 0) return;
    recorded(() => history.coalesce("element", (editor) => editor.moveElements(ids, dx, dy)));
  }

  return {
    keepLocked,
    typeAhead,
    takeTypedAhead,
    endEdit,
    cancelEdit,
    setTool,
    addElement,
    addCard,
    addCustomElement,
    addMindMap,
    addEdge,
    addConnectedElement,
    addImage,
    insertContent,
    removeElementsLive,
    deleteSelection,
    replaceSelected,
    setSelectionLocked,
    groupSelection,
    ungroupSelection,
    applyPatches,
    install,
    undo,
    redo,
    nudge,
  };
}
