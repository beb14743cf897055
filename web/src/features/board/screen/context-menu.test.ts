import { createCustomElement, createNoteElement, type BoardElement } from "@vindra/board";
import type { BoardContextMenuContext } from "@vindra/board/canvas";
import { describe, expect, it, vi } from "vitest";
import { hostContextMenuActions, type HostMenuState } from "./context-menu";

const effects = () => ({
  t: (key: string) => key,
  normaliseUrl: (text: string) => (text.startsWith("https://") ? text : null),
  openReferencePicker: vi.fn(),
  openLinkPicker: vi.fn(),
  toggleLibraries: vi.fn(),
  openCheckpoints: vi.fn(),
  toggleImmersive: vi.fn(),
  openDocument: vi.fn(),
  openLink: vi.fn(),
  copyStyle: vi.fn(),
});

const state = (change: Partial<HostMenuState> = {}): HostMenuState => ({
  readOnly: false,
  librariesOpen: false,
  hasLibraries: true,
  hasCheckpoints: true,
  immersive: false,
  listedDocumentIds: new Set(["doc-1", "col-1"]),
  ...change,
});

const on = (kind: BoardContextMenuContext["kind"], selectedElements: BoardElement[] = []): BoardContextMenuContext => ({
  kind,
  point: { x: 0, y: 0 },
  selectedElements,
  selectedEdges: [],
  readOnly: false,
});

const ids = (actions: readonly { id: string }[]) => actions.map((action) => action.id);

describe("host context-menu entries", () => {
  it("offers insert, libraries, checkpoints and immersive on the empty canvas", () => {
    const actions = hostContextMenuActions(on("pane"), state({ librariesOpen: true, immersive: true }), effects());
    expect(actions.map(({ id, section, checked, label }) => ({ id, section, checked, label }))).toEqual([
      { id: "vindra-insert-reference", section: "create", checked: undefined, label: "contextMenu.boardInsertReference" },
      { id: "vindra-insert-external-link", section: "create", checked: undefined, label: "contextMenu.boardInsertExternalLink" },
      { id: "vindra-board-libraries", section: "footer", checked: true, label: "board.libraries" },
      { id: "vindra-board-checkpoints", section: "footer", checked: undefined, label: "board.checkpoints" },
      { id: "vindra-board-immersive", section: "footer", checked: true, label: "contextMenu.boardImmersiveExit" },
    ]);
  });

  it("leaves out what is read-only, missing or not offered", () => {
    expect(ids(hostContextMenuActions(on("pane"), state({ readOnly: true }), effects()))).toEqual([
      "vindra-board-libraries",
      "vindra-board-checkpoints",
      "vindra-board-immersive",
    ]);
    expect(
      ids(hostContextMenuActions(on("pane"), state({ hasLibraries: false, hasCheckpoints: false, immersive: null }), effects())),
    ).toEqual(["vindra-insert-reference", "vindra-insert-external-link"]);
    expect(ids(hostContextMenuActions(on("edge"), state(), effects()))).toEqual([]);
  });

  const reference = (documentId: string) =>
    createCustomElement("vindra.document-reference", { data: { documentId, kind: "page" } });
  const link = (url: string) => createCustomElement("vindra.external-link", { data: { url } });
  const collection = (collectionId: string) => createCustomElement("vindra.collection-view", { data: { collectionId } });

  it.each([
    ["a listed reference", reference("doc-1"), ["vindra-open-referenced-doc", "vindra-copy-style"]],
    ["a reference to a document no longer listed", reference("gone"), ["vindra-copy-style"]],
    ["a valid link", link("https://a.example/"), ["vindra-open-external-link", "vindra-copy-style"]],
    ["a link that does not normalise", link("mailto:a@b.c"), ["vindra-copy-style"]],
    ["a listed collection", collection("col-1"), ["vindra-open-collection", "vindra-copy-style"]],
    ["a note", createNoteElement(), ["vindra-copy-style"]],
  ])("one selected element: %s", (_name, element, expected) => {
    expect(ids(hostContextMenuActions(on("element", [element]), state(), effects()))).toEqual(expected);
  });

  it("opens what the element points at and adds nothing for two elements", () => {
    const run = effects();
    const [open] = hostContextMenuActions(on("element", [reference("doc-1")]), state(), run);
    open?.onSelect();
    expect(run.openDocument).toHaveBeenCalledWith("doc-1");
    const [follow] = hostContextMenuActions(on("element", [link("https://a.example/")]), state({ readOnly: true }), run);
    follow?.onSelect();
    expect(run.openLink).toHaveBeenCalledWith("https://a.example/");
    expect(hostContextMenuActions(on("element", [createNoteElement(), createNoteElement()]), state(), run)).toEqual([]);
  });
});
