import { describe, expect, it } from "vitest";
import type { DocumentMetadata } from "@vindra/contract";
import { buildRows } from "@vindra/contract/hierarchy";
import { placeMenu } from "./document-actions-menu";
import { runTreeKey, treeKeyCommand, type KeyPress, type TreeKeyCommand, type TreeKeyOps } from "./keyboard";
import { assignRowSlots, reserveRowSlots } from "./row-keys";

const press = (key: string, mods: Partial<Omit<KeyPress, "key">> = {}): KeyPress => ({
  key,
  ctrlKey: false,
  metaKey: false,
  altKey: false,
  shiftKey: false,
  ...mods,
});

describe("tree keyboard map", () => {
  it.each([
    { press: press("d", { ctrlKey: true }), want: "duplicate" },
    { press: press("D", { metaKey: true }), want: "duplicate" },
    { press: press("d", { ctrlKey: true, shiftKey: true }), want: null },
    { press: press("v", { ctrlKey: true, altKey: true }), want: null },
    { press: press("Backspace", { ctrlKey: true }), want: "remove" },
    { press: press("ArrowUp", { altKey: true }), want: "move-up" },
    { press: press("ArrowDown", { altKey: true, shiftKey: true }), want: null },
    { press: press("N", { altKey: true, shiftKey: true }), want: "create-board" },
    { press: press("n", { altKey: true }), want: "create-page" },
    { press: press("M", { altKey: true, shiftKey: true }), want: null },
    { press: press("F10", { shiftKey: true }), want: "actions-menu" },
    { press: press("F10"), want: null },
    { press: press("Delete", { shiftKey: true }), want: null },
    { press: press(" "), want: "toggle" },
    { press: press("*"), want: "expand-siblings" },
    { press: press("/"), want: "focus-search" },
    { press: press("k", { ctrlKey: true }), want: null },
    { press: press("a"), want: null },
  ])(
    "$press.key with ctrl $press.ctrlKey meta $press.metaKey alt $press.altKey shift $press.shiftKey: $want",
    ({ press: pressed, want }) => {
      expect(treeKeyCommand(pressed)).toBe(want);
    },
  );
});

describe("actions menu placement", () => {
  const viewport = { width: 1000, height: 800 };
  const menu = { width: 200, height: 300 };
  it.each([
    {
      name: "right-aligned under the anchor",
      anchor: { left: 500, right: 530, top: 100, bottom: 124 },
      want: { left: 330, top: 130 },
    },
    { name: "kept 8 px from the left edge", anchor: { left: 20, right: 50, top: 100, bottom: 124 }, want: { left: 8, top: 130 } },
    {
      name: "kept inside the right edge",
      anchor: { left: 980, right: 1200, top: 100, bottom: 124 },
      want: { left: 792, top: 130 },
    },
    {
      name: "above the anchor when it would end too low",
      anchor: { left: 500, right: 530, top: 600, bottom: 624 },
      want: { left: 330, top: 294 },
    },
    { name: "never above 8 px", anchor: { left: 500, right: 530, top: 200, bottom: 600 }, want: { left: 330, top: 8 } },
    {
      name: "left-aligned when asked",
      anchor: { left: 500, right: 530, top: 100, bottom: 124 },
      align: "left",
      want: { left: 500, top: 130 },
    },
    {
      name: "left-aligned, kept inside the right edge",
      anchor: { left: 900, right: 930, top: 100, bottom: 124 },
      align: "left",
      want: { left: 792, top: 130 },
    },
  ] as const)("$name", (test) => {
    expect(placeMenu(test.anchor, menu, viewport, "align" in test ? test.align : undefined)).toEqual(test.want);
  });
});

describe("tree key commands", () => {
  // Plano (expanded) > Metas > Ações; Plano > Orçamento; Arquivo (has a child, collapsed).
  const doc = (id: string, parentId: string | null, permission: DocumentMetadata["permission"] = "edit") =>
    ({ id, parentId, title: id, kind: "page", visibility: "workspace", permission }) as DocumentMetadata;
  const documents = [
    doc("plano", null),
    doc("metas", "plano"),
    doc("acoes", "metas"),
    doc("orcamento", "plano"),
    doc("arquivo", null, "view"),
    doc("caixa", "arquivo"),
  ];
  const rows = buildRows(documents, {
    sections: ["shared"],
    collapsed: { private: false, shared: false },
    query: "",
    expanded: new Set(["plano"]),
  }).rows;

  const run = (command: TreeKeyCommand, id: string, extra: Partial<TreeKeyOps> = {}) => {
    const calls: string[] = [];
    const record =
      (name: string) =>
      (...args: unknown[]) => {
        calls.push([name, ...args.map((arg) => JSON.stringify(arg))].join(" "));
      };
    const ops: TreeKeyOps = {
      rows,
      documents,
      canEdit: true,
      searching: false,
      cutPending: false,
      duplicate: record("duplicate"),
      startCut: record("startCut"),
      paste: record("paste"),
      cancelCut: record("cancelCut"),
      copyLink: () => false,
      remove: record("remove"),
      move: record("move"),
      openMoveDialog: record("openMoveDialog"),
      create: record("create"),
      focusRow: record("focusRow"),
      expand: record("expand"),
      toggle: record("toggle"),
      open: record("open"),
      openActionsMenu: record("openActionsMenu"),
      startRename: record("startRename"),
      focusSearch: () => false,
      ...extra,
    };
    const handled = runTreeKey(
      command,
      rows.findIndex((row) => row.id === id),
      ops,
    );
    return { handled, calls };
  };

  it.each([
    { command: "next", id: "orcamento", calls: ['focusRow "arquivo"'] },
    { command: "last", id: "plano", calls: ['focusRow "arquivo"'] },
    { command: "expand-or-child", id: "plano", calls: ['focusRow "metas"'] },
    { command: "expand-or-child", id: "metas", calls: ['expand ["metas"]'] },
    { command: "collapse-or-parent", id: "plano", calls: ['toggle "plano"'] },
    { command: "collapse-or-parent", id: "metas", calls: ['focusRow "plano"'] },
    { command: "move-down", id: "metas", calls: ['move "metas" "plano" {"afterId":"orcamento"}', 'focusRow "metas"'] },
    { command: "move-up", id: "metas", calls: [] },
    // A document the person may only view: no move, rename or duplicate, and the keys stay taken.
    { command: "move-up", id: "arquivo", calls: [] },
    { command: "rename", id: "arquivo", calls: [] },
    { command: "duplicate", id: "arquivo", calls: [] },
    { command: "expand-siblings", id: "orcamento", calls: ['expand ["metas"]'] },
    { command: "expand-siblings", id: "plano", calls: ['expand ["plano","arquivo"]'] },
  ] as const)("$command on $id", ({ command, id, calls }) => {
    expect(run(command, id)).toEqual({ handled: true, calls });
  });

  it.each([
    { name: "paste without a cut", command: "paste", extra: {} },
    { name: "Escape without a cut", command: "cancel-cut", extra: {} },
    { name: "copy without a way to copy", command: "copy-link", extra: {} },
    { name: "the search key without a search field", command: "focus-search", extra: {} },
  ] as const)("leaves the key to the page: $name", ({ command, extra }) => {
    expect(run(command, "plano", extra)).toEqual({ handled: false, calls: [] });
  });

  it("moves nothing while a filter shows the rows", () => {
    expect(run("move-down", "metas", { searching: true })).toEqual({ handled: true, calls: [] });
    expect(run("toggle", "plano", { searching: true })).toEqual({ handled: true, calls: [] });
  });
});

describe("row slots from one drawing to the next", () => {
  // A list's slots in page order, as `id:key`; the parked ones are the slots no drawn row takes.
  const slots = (list: string) =>
    list
      .split(" ")
      .filter(Boolean)
      .map((entry) => {
        const [id, key] = entry.split(":");
        return { id: id!, key: Number(key) };
      });
  interface Case {
    name: string;
    previous: string;
    ids: string[];
    held?: string[];
    want: Record<string, number>;
    parked: string;
  }
  it.each<Case>([
    {
      name: "rows that stay keep their keys, wherever they move",
      previous: "a:0 b:1 c:2",
      ids: ["c", "a", "b"],
      want: { c: 2, a: 0, b: 1 },
      parked: "",
    },
    {
      name: "rows that come in take the keys of rows that left, in page order",
      previous: "a:0 b:1 c:2",
      ids: ["b", "x", "y"],
      want: { b: 1, x: 0, y: 2 },
      parked: "",
    },
    {
      name: "more rows than left: the others get keys above every key in use",
      previous: "a:0 b:5",
      ids: ["x", "b", "y", "z"],
      want: { x: 0, b: 5, y: 6, z: 7 },
      parked: "",
    },
    {
      name: "fewer rows: the slots left over stay, parked, with the row they showed",
      previous: "a:0 b:1 c:2 d:3",
      ids: ["x"],
      want: { x: 0 },
      parked: "b:1 c:2 d:3",
    },
    {
      name: "no rows: every slot is parked, in page order",
      previous: "a:3 b:1 c:2",
      ids: [],
      want: {},
      parked: "a:3 b:1 c:2",
    },
    {
      name: "parked slots are taken in page order, so that no element moves",
      previous: "p:4 q:5 r:6",
      ids: ["x", "y"],
      want: { x: 4, y: 5 },
      parked: "r:6",
    },
    {
      name: "a row coming back takes the parked slot that showed it",
      previous: "x:0 a:1 b:2",
      ids: ["b", "y"],
      want: { b: 2, y: 0 },
      parked: "a:1",
    },
    {
      name: "a held row's slot is never given to another row",
      previous: "a:0 b:1",
      ids: ["x"],
      held: ["a"],
      want: { x: 1 },
      parked: "a:0",
    },
    { name: "the first drawing", previous: "", ids: ["a", "b"], want: { a: 0, b: 1 }, parked: "" },
  ])("$name", ({ previous, ids, held = [], want, parked }) => {
    const next = assignRowSlots(slots(previous), ids, new Set(held));
    expect(Object.fromEntries(next.keys)).toEqual(want);
    expect(next.parked).toEqual(slots(parked));
    // Every element shows one row or is parked, never both.
    const used = [...next.keys.values(), ...next.parked.map((slot) => slot.key)];
    expect(new Set(used).size).toBe(used.length);
  });
});

describe("row slots made ahead", () => {
  it("parks new slots for the first rows no slot holds, up to the count, under keys above every key", () => {
    const slots = { keys: new Map([["b", 4]]), parked: [{ key: 2, id: "a" }] };
    expect(reserveRowSlots(slots, 4, ["a", "b", "c", "d", "e"])).toEqual({
      keys: slots.keys,
      parked: [
        { key: 2, id: "a" },
        { key: 5, id: "c" },
        { key: 6, id: "d" },
      ],
    });
  });

  it("adds nothing to a list that has its count, or rows too few to fill it", () => {
    const slots = { keys: new Map([["a", 0]]), parked: [{ key: 1, id: "b" }] };
    expect(reserveRowSlots(slots, 2, ["c"])).toBe(slots);
    expect(reserveRowSlots(slots, 5, ["a", "c"]).parked).toEqual([...slots.parked, { key: 2, id: "c" }]);
  });
});
