import { describe, expect, it } from "vitest";
import { initialDestination, moveDestinations } from "./destinations";
import { ancestors, canMove, positionAt, searchVisible, sectionOf, visibilityChange, type HierarchyDocument } from "./hierarchy";
import {
  buildRows,
  dropPlan,
  dropZoneAt,
  reorderStep,
  shownAncestors,
  tabbableRowId,
  typeAheadMatch,
  type RowsInput,
} from "./rows";

type Doc = HierarchyDocument;
const doc = (
  id: string,
  parentId: string | null,
  title: string,
  visibility: Doc["visibility"] = "workspace",
  extra: Partial<Doc> = {},
): Doc => ({
  id,
  parentId,
  title,
  visibility,
  ...extra,
});

/*
 * Shared: Plano > Metas > Ações; Plano > Orçamento; Arquivo.
 * Private: Diário (root), Notas (under the shared Plano, so shown at the private root), Rascunho under Notas.
 */
const LIST: Doc[] = [
  doc("plano", null, "Plano"),
  doc("diario", null, "Diário", "restricted"),
  doc("metas", "plano", "Metas"),
  doc("notas", "plano", "Notas", "restricted"),
  doc("acoes", "metas", "Ações"),
  doc("orcamento", "plano", "Orçamento"),
  doc("rascunho", "notas", "Rascunho", "restricted"),
  doc("arquivo", null, "Arquivo"),
];

const BOTH: RowsInput = {
  sections: ["private", "shared"],
  collapsed: { private: false, shared: false },
  query: "",
  expanded: new Set(),
};
const rowsText = (input: Partial<RowsInput>, list: readonly Doc[] = LIST) =>
  buildRows(list, { ...BOTH, ...input }).rows.map(
    (row) => `${row.section[0]}${row.depth}:${row.id}${row.hasChildren ? (row.expanded ? "-" : "+") : ""}`,
  );

describe("sections", () => {
  it.each([
    { document: doc("a", null, "", "restricted"), want: "private" },
    { document: doc("a", null, "", "workspace"), want: "shared" },
    { document: doc("a", null, "", "restricted", { shared: true }), want: "shared" },
    { document: doc("a", null, "", "workspace", { shared: false }), want: "private" },
  ])("$document.visibility with shared=$document.shared is $want", ({ document, want }) => {
    expect(sectionOf(document)).toBe(want);
  });

  it.each([
    { from: "workspace", to: undefined, want: null },
    { from: "workspace", to: "shared", want: null },
    { from: "workspace", to: "private", want: { visibility: "restricted", clearShares: true } },
    { from: "restricted", to: "shared", want: { visibility: "workspace" } },
  ] as const)("a $from document moved to $to changes visibility to $want", ({ from, to, want }) => {
    expect(visibilityChange(doc("a", null, "", from), to)).toEqual(want);
  });

  it.each([
    {
      name: "a private page under a shared page sits at the private root",
      input: {},
      want: ["p0:diario", "p0:notas+", "s0:plano+", "s0:arquivo"],
    },
    {
      name: "expanded rows list their children depth-first",
      input: { expanded: new Set(["plano", "notas", "metas"]) },
      want: ["p0:diario", "p0:notas-", "p1:rascunho", "s0:plano-", "s1:metas-", "s2:acoes", "s1:orcamento", "s0:arquivo"],
    },
    {
      name: "a collapsed section gives no rows",
      input: { collapsed: { private: true, shared: false } },
      want: ["s0:plano+", "s0:arquivo"],
    },
    { name: "guests see the shared section only", input: { sections: ["shared"] as const }, want: ["s0:plano+", "s0:arquivo"] },
  ])("$name", ({ input, want }) => {
    expect(rowsText(input)).toEqual(want);
  });

  it("never emits an id twice and cannot hang on a cycle in the parents", () => {
    // a and b are each other's parent: neither reaches a section's root.
    const cyclic = [doc("a", "b", "A"), doc("b", "a", "B"), doc("c", null, "C"), doc("c", null, "C again")];
    expect(rowsText({ expanded: new Set(["a", "b"]) }, cyclic)).toEqual(["s0:c"]);
    expect(ancestors(cyclic, "a").map((d) => d.id)).toEqual(["b"]);
  });
});

describe("ancestors and moves", () => {
  it.each([
    { id: "acoes", want: ["plano", "metas"] },
    { id: "plano", want: [] },
    { id: "rascunho", want: ["plano", "notas"] },
    { id: "missing", want: [] },
  ])("ancestors of $id", ({ id, want }) => {
    expect(ancestors(LIST, id).map((d) => d.id)).toEqual(want);
  });

  it.each([
    { id: "acoes", parent: null, want: true },
    { id: "acoes", parent: "arquivo", want: true },
    { id: "plano", parent: "acoes", want: false },
    { id: "plano", parent: "plano", want: false },
    { id: "metas", parent: "missing", want: false },
    { id: "missing", parent: null, want: false },
  ])("$id under $parent: $want", ({ id, parent, want }) => {
    expect(canMove(LIST, id, parent)).toBe(want);
  });

  it.each([
    { id: "arquivo", parent: "plano", index: 0, want: { beforeId: "metas" } },
    { id: "arquivo", parent: "plano", index: 2, want: { beforeId: "orcamento" } },
    { id: "arquivo", parent: "plano", index: 3, want: { afterId: "orcamento" } },
    { id: "metas", parent: "plano", index: 2, want: { afterId: "orcamento" } },
    { id: "arquivo", parent: "plano", index: 4, want: null },
    { id: "arquivo", parent: "plano", index: 1.5, want: null },
    { id: "arquivo", parent: "diario", index: 0, want: null },
    { id: "plano", parent: "metas", index: 0, want: null },
  ])("position of $id at $index under $parent", ({ id, parent, index, want }) => {
    expect(positionAt(LIST, id, parent, index)).toEqual(want);
  });
});

describe("search", () => {
  it.each([
    { query: "  ", want: LIST.map((d) => d.id) },
    { query: "AÇÕ", want: ["plano", "metas", "acoes"] },
    { query: "ras", want: ["plano", "notas", "rascunho"] },
    { query: "nada", want: [] },
  ])("“$query” shows $want", ({ query, want }) => {
    expect([...searchVisible(LIST, query)].sort()).toEqual([...want].sort());
  });

  it("answers each query typed, erased and typed anew as a list never filtered before does", () => {
    const typed = ["r", "ra", "ras", "ra", "a", "as", "ras", "", "no", "not", "nota", "no", "o", "ç", "çõ", "AÇÕ"];
    const list = [...LIST];
    for (const query of typed) expect([...searchVisible(list, query)], query).toEqual([...searchVisible([...LIST], query)]);
  });

  it("lists the rows a plain walk of the tree lists, filtered or not, on trees with cycles and mixed sections", () => {
    // A small generator with a fixed seed: parents earlier or later in the list (so cycles occur), one document
    // in four private, titles from a few words.
    let seed = 7;
    const random = () => (seed = (seed * 48271) % 2147483647) / 2147483647;
    const words = ["plano", "notas", "arquivo", "metas"];
    for (let round = 0; round < 20; round += 1) {
      const list: Doc[] = [];
      for (let at = 0; at < 40; at += 1) {
        const parent = random() < 0.25 ? null : `d${Math.floor(random() * 40)}`;
        const title = `${words[Math.floor(random() * words.length)]} ${at}`;
        list.push(doc(`d${at}`, parent === `d${at}` ? null : parent, title, random() < 0.25 ? "restricted" : "workspace"));
      }
      const expanded = new Set(list.filter(() => random() < 0.5).map((d) => d.id));
      for (const query of ["", "a", "no", "plano 1", "zz"]) {
        const collapsed = { private: random() < 0.3, shared: random() < 0.3 };
        const input = { ...BOTH, query, expanded, collapsed };
        const shown = buildRows(list, input).rows.map(
          (row) =>
            `${row.section[0]}${row.depth}:${row.id}${row.hasChildren ? (row.expanded ? "-" : "+") : ""} ${row.position}/${row.siblings}`,
        );
        expect(shown, `round ${round}, “${query}”`).toEqual(plainWalk(list, input));
      }
    }
  });

  it("shows matches with their ancestors expanded, even in a collapsed section", () => {
    expect(rowsText({ query: "açõ", collapsed: { private: true, shared: true } })).toEqual([
      "s0:plano-",
      "s1:metas-",
      "s2:acoes",
    ]);
  });
});

describe("drops and keyboard moves", () => {
  const rows = buildRows(LIST, { ...BOTH, expanded: new Set(["plano", "notas"]) }).rows;
  const row = (id: string) => rows.find((r) => r.id === id)!;

  it.each([
    { fraction: 0.29, want: "before" },
    { fraction: 0.3, want: "inside" },
    { fraction: 0.7, want: "inside" },
    { fraction: 0.71, want: "after" },
    { fraction: null, want: "inside" },
  ])("fraction $fraction is $want", ({ fraction, want }) => {
    expect(dropZoneAt(fraction)).toBe(want);
  });

  it.each([
    { source: "arquivo", target: "metas", zone: "after", want: { parentId: "plano", position: { beforeId: "notas" } } },
    { source: "arquivo", target: "orcamento", zone: "after", want: { parentId: "plano", position: { afterId: "orcamento" } } },
    { source: "arquivo", target: "metas", zone: "inside", want: { parentId: "metas", position: null } },
    { source: "plano", target: "metas", zone: "inside", want: null },
    { source: "plano", target: "metas", zone: "before", want: null },
    { source: "metas", target: "metas", zone: "inside", want: null },
    // Notas sits at the private root under the shared Plano: a drop beside it lands beside it.
    { source: "diario", target: "notas", zone: "after", want: { parentId: "plano", position: { beforeId: "orcamento" } } },
    { source: "arquivo", target: "notas", zone: "before", want: { parentId: "plano", position: { beforeId: "notas" } } },
    { source: "diario", target: "arquivo", zone: "before", want: { parentId: null, position: { beforeId: "arquivo" } } },
  ] as const)("$source dropped $zone $target", ({ source, target, zone, want }) => {
    expect(dropPlan(LIST, source, row(target), zone)).toEqual(want);
  });

  it.each([
    { id: "orcamento", direction: "up", want: { parentId: "plano", position: { beforeId: "metas" } } },
    { id: "metas", direction: "down", want: { parentId: "plano", position: { afterId: "orcamento" } } },
    { id: "metas", direction: "up", want: null },
    // The only private child of Plano has no sibling in its section.
    { id: "notas", direction: "up", want: null },
    { id: "arquivo", direction: "up", want: { parentId: null, position: { beforeId: "plano" } } },
  ] as const)("$id $direction", ({ id, direction, want }) => {
    expect(reorderStep(LIST, id, direction)).toEqual(want);
  });

  it.each([
    { active: "metas", selected: "plano", want: "metas" },
    { active: "acoes", selected: "plano", want: "plano" },
    { active: null, selected: "acoes", want: "diario" },
  ])("tabbable row with active $active and selected $selected", ({ active, selected, want }) => {
    expect(tabbableRowId(rows, active, selected)).toBe(want);
  });
});

describe("revealing a row and announcing its place", () => {
  it.each([
    { id: "acoes", want: ["plano", "metas"] },
    { id: "plano", want: [] },
    // Notas shows at the private root: its shared parent is in the other section.
    { id: "rascunho", want: ["notas"] },
    { id: "unknown", want: [] },
  ])("$id shows under $want", ({ id, want }) => {
    expect(shownAncestors(LIST, id)).toEqual(want);
  });

  it("stops at a cycle", () => {
    const cycle = [doc("a", "b", "A"), doc("b", "a", "B")];
    expect(shownAncestors(cycle, "a")).toEqual(["b"]);
  });

  it.each<{ name: string; list?: readonly Doc[]; input: Partial<RowsInput>; want: string[] }>([
    {
      name: "two rows expanded",
      input: { expanded: new Set(["plano", "notas"]) },
      want: ["diario 1/2", "notas 2/2", "rascunho 1/1", "plano 1/2", "metas 1/2", "orcamento 2/2", "arquivo 2/2"],
    },
    {
      // Plano's children and Capa are counted apart, though they are shown at the same depth.
      name: "two roots expanded",
      list: [...LIST, doc("capa", "arquivo", "Capa")],
      input: { expanded: new Set(["plano", "arquivo"]) },
      want: ["diario 1/2", "notas 2/2", "plano 1/2", "metas 1/2", "orcamento 2/2", "arquivo 2/2", "capa 1/1"],
    },
    {
      // Ações and Orçamento match: Orçamento comes after Metas' child and is still Metas' sibling.
      name: "filtered",
      input: { query: "ç" },
      want: ["plano 1/1", "metas 1/2", "acoes 1/1", "orcamento 2/2"],
    },
  ])("counts each row among the rows shown under the same parent of its section, $name", ({ list = LIST, input, want }) => {
    const rows = buildRows(list, { ...BOTH, ...input }).rows;
    expect(rows.map((row) => `${row.id} ${row.position}/${row.siblings}`)).toEqual(want);
  });
});

describe("type-ahead and destinations", () => {
  const titles = ["alfa", "beta", "abacate", "bola", "azul"];
  it.each([
    { focused: 0, buffer: "a", want: 2 },
    { focused: 2, buffer: "aa", want: 4 },
    { focused: 4, buffer: "a", want: 0 },
    { focused: 2, buffer: "ab", want: 2 },
    { focused: 1, buffer: "bo", want: 3 },
    { focused: 0, buffer: "zz", want: null },
    { focused: -1, buffer: "b", want: 1 },
  ])("from $focused, “$buffer” focuses $want", ({ focused, buffer, want }) => {
    expect(typeAheadMatch(titles, focused, buffer)).toBe(want);
  });

  it("offers each section's root and the documents that may take it, by path", () => {
    const offered = moveDestinations(LIST, "metas", ["private", "shared"], "Sem título").map((d) =>
      d.value === d.parentId ? d.path : d.value,
    );
    expect(offered).toEqual([
      "root:private",
      "Diário",
      "Plano / Notas",
      "Plano / Notas / Rascunho",
      "root:shared",
      "Plano",
      "Plano / Orçamento",
      "Arquivo",
    ]);
    expect(initialDestination(LIST, "metas", ["private", "shared"])).toBe("plano");
    expect(initialDestination(LIST, "notas", ["private", "shared"])).toBe("plano");
    expect(initialDestination(LIST, "diario", ["shared"])).toBe("root:shared");
  });
});

/** The rows by a recursive walk of each section's documents, in the plainest terms. */
function plainWalk(list: readonly Doc[], input: RowsInput): string[] {
  const byId = new Map(list.map((d) => [d.id, d] as const));
  const needle = input.query.trim().toLowerCase();
  const searching = needle !== "";
  const visible = new Set<string>();
  for (const d of list) {
    if (searching && !d.title.toLowerCase().includes(needle)) continue;
    for (let at: Doc | undefined = d; at && !visible.has(at.id); at = at.parentId === null ? undefined : byId.get(at.parentId))
      visible.add(at.id);
  }
  const shownParent = (d: Doc) => {
    const parent = d.parentId === null ? undefined : byId.get(d.parentId);
    return parent && sectionOf(parent) === sectionOf(d) ? parent.id : null;
  };
  const out: string[] = [];
  for (const section of input.sections) {
    if (input.collapsed[section] && !searching) continue;
    const emitted = new Set<string>();
    const walk = (parentId: string | null, depth: number) => {
      const children = list.filter((d) => sectionOf(d) === section && shownParent(d) === parentId);
      const rows: { text: string; inner: string[] }[] = [];
      for (const d of children) {
        if (!visible.has(d.id) || emitted.has(d.id)) continue;
        emitted.add(d.id);
        const hasChildren = list.some(
          (c) => sectionOf(c) === section && shownParent(c) === d.id && visible.has(c.id) && !emitted.has(c.id),
        );
        const expanded = hasChildren && (searching || input.expanded.has(d.id));
        rows.push({ text: `${section[0]}${depth}:${d.id}${hasChildren ? (expanded ? "-" : "+") : ""}`, inner: [] });
        if (expanded) rows.at(-1)!.inner = walk(d.id, depth + 1);
      }
      return rows.flatMap((row, at) => [`${row.text} ${at + 1}/${rows.length}`, ...row.inner]);
    };
    out.push(...walk(null, 0));
  }
  return out;
}
