/*
 * The published libraries the development service installs from: a small catalogue of a few libraries and versions,
 * one deprecated, one yanked and one made for a later board, so that every answer of an install can be seen.
 */

export type CatalogStatus = "published" | "deprecated" | "yanked";

export interface CatalogRelease {
  readonly id: string;
  readonly version: string;
  readonly status: CatalogStatus;
  /** The library file as its publisher wrote it; the service checks it like any other. */
  readonly manifest: Readonly<Record<string, unknown>>;
}

const field = (id: string, label: string, kind: string, extra: Record<string, unknown> = {}) => ({ id, label, kind, ...extra });

const card = (id: string, name: string, icon: string, extraFields: Record<string, unknown>[] = []) => ({
  formatVersion: 1,
  id: `vindra.produto.${id}`,
  version: 1,
  name,
  icon: `cards/${icon}.svg`,
  presentation: "card",
  titleField: "title",
  summaryFields: ["owner", "status"],
  fields: [
    field("title", "Título", "text", { required: true, maxLength: 120 }),
    field("owner", "Responsável", "text"),
    field("status", "Situação", "select", {
      default: "todo",
      options: [
        { value: "todo", label: "A fazer" },
        { value: "doing", label: "Em andamento" },
        { value: "done", label: "Concluído" },
      ],
    }),
    ...extraFields,
  ],
});

const cardItem = (id: string, title: string, icon: string, tags: string[]) => ({
  id,
  title,
  category: "Produto",
  tags,
  size: { width: 260, height: 130 },
  entry: { kind: "structuredCard", descriptor: card(id, title, icon), initialValues: { title } },
});

function product(version: string, withTask: boolean) {
  return {
    formatVersion: 1,
    id: "vindra.produto",
    version,
    name: "Produto",
    description: "Cartões de épico, história e bug para planejar entregas.",
    license: "CC-BY-4.0",
    compatibility: { board: ">=0.1 <1" },
    items: [
      cardItem("epic", "Épico", "epic", ["planejamento"]),
      cardItem("story", "História", "story", ["planejamento", "usuário"]),
      cardItem("bug", "Bug", "bug", ["qualidade"]),
      ...(withTask ? [cardItem("task", "Tarefa", "task", ["execução"])] : []),
    ],
  };
}

const note = (id: string, text: string, x: number, fill: string) => ({
  id,
  type: "note",
  x,
  y: 0,
  width: 200,
  height: 140,
  style: { fill, stroke: "#2f2a3d", fontSize: 14 },
  text,
});

const retro = {
  formatVersion: 1,
  id: "community.retro",
  version: "2.0.0",
  name: "Retro rápida",
  description: "Três notas para uma retrospectiva curta.",
  license: "MIT",
  compatibility: { board: ">=0.1" },
  items: [
    {
      id: "trio",
      title: "Trio de notas",
      category: "Rituais",
      tags: ["retro"],
      size: { width: 640, height: 140 },
      entry: {
        kind: "fragment",
        content: {
          elements: [
            note("keep", "Manter", 0, "#e8f7ee"),
            note("drop", "Parar", 220, "#ffeef1"),
            note("try", "Tentar", 440, "#eef5ff"),
          ],
        },
      },
    },
  ],
};

const old = {
  formatVersion: 1,
  id: "community.antiga",
  version: "1.0.0",
  name: "Antiga",
  license: "MIT",
  items: [{ id: "x", title: "Retirado", entry: { kind: "fragment", content: { elements: [note("x", "x", 0, "#ffffff")] } } }],
};

const later = {
  ...old,
  id: "community.futuro",
  name: "Futuro",
  compatibility: { board: ">=2" },
};

export const BOARD_LIBRARY_CATALOG: readonly CatalogRelease[] = [
  { id: "vindra.produto", version: "1.0.0", status: "published", manifest: product("1.0.0", false) },
  { id: "vindra.produto", version: "1.1.0", status: "published", manifest: product("1.1.0", true) },
  { id: "community.retro", version: "2.0.0", status: "deprecated", manifest: retro },
  { id: "community.antiga", version: "1.0.0", status: "yanked", manifest: old },
  { id: "community.futuro", version: "1.0.0", status: "published", manifest: later },
];

export const catalogRelease = (id: string, version: string): CatalogRelease | undefined =>
  BOARD_LIBRARY_CATALOG.find((release) => release.id === id && release.version === version);
