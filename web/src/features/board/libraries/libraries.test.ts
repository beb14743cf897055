import { sourceCatalogs } from "@vindra/i18n";
import { BUILT_IN_LIBRARIES, validateLibraryManifest, type LibraryCatalog, type LibraryManifest } from "@vindra/board/libraries";
import { createEmptyScene, createShapeElement, type BoardScene } from "@vindra/board";
import type { BoardLibrarySummary } from "@vindra/contract/content";
import { describe, expect, it, vi } from "vitest";
import { createCatalogClient } from "./catalog-client";
import {
  libraryExport,
  librarySlug,
  readLibraryFile,
  saveSelection,
  NEW_LIBRARY,
  type SaveSelectionContext,
  type SelectionForm,
} from "./flows";
import { mergeLibraries, sourceLabel, visibleLibraries } from "./merged";
import { itemPreview, tilePreview } from "./preview-model";
import { createPaletteIndex, paletteRows, paletteSections } from "./search";
import {
  clampPanelWidth,
  readBrowserLibraries,
  readHiddenLibraries,
  readPanelWidth,
  writeHiddenLibraries,
  writeStoredCatalog,
} from "./storage";
import { translatableTexts } from "./translate";

function memoryStorage(): Storage {
  const map = new Map<string, string>();
  return {
    get length() {
      return map.size;
    },
    clear: () => map.clear(),
    getItem: (key) => map.get(key) ?? null,
    key: (i) => [...map.keys()][i] ?? null,
    removeItem: (key) => void map.delete(key),
    setItem: (key, value) => void map.set(key, String(value)),
  };
}

const note = { id: "n", type: "note", x: 0, y: 0, width: 100, height: 80, text: "x" };
const library = (id: string, extra: Partial<LibraryManifest> = {}): LibraryManifest =>
  validateLibraryManifest({
    formatVersion: 1,
    id,
    version: "1.0.0",
    name: `Biblioteca ${id}`,
    license: "MIT",
    items: [{ id: "one", title: "Um", entry: { kind: "fragment", content: { elements: [note] } } }],
    ...extra,
  });
const summary = (id: string, extra: Partial<BoardLibrarySummary> = {}): BoardLibrarySummary => ({
  id,
  version: "1.0.0",
  name: `Biblioteca ${id}`,
  description: "",
  license: "MIT",
  itemCount: 1,
  tags: [],
  source: "private",
  enabled: true,
  installedAt: null,
  installedBy: null,
  ...extra,
});

describe("the merged list", () => {
  it("offers the three built-ins when the workspace has none, then the workspace's and the browser's", () => {
    const empty = mergeLibraries({ builtIns: BUILT_IN_LIBRARIES, service: [], details: new Map(), browser: [] });
    expect(empty.map((entry) => [entry.summary.id, sourceLabel(entry)])).toEqual([
      ["vindra.flow", "Padrão"],
      ["vindra.uml", "Vindra"],
      ["vindra.infrastructure", "Vindra"],
    ]);
    const merged = mergeLibraries({
      builtIns: BUILT_IN_LIBRARIES,
      service: [
        summary("vindra.flow", { source: "default", enabled: false }),
        summary("local.own", { enabled: false }),
        summary("acme.shop", { source: "catalog" }),
      ],
      details: new Map([["acme.shop", { manifest: null, error: "O manifesto de biblioteca precisa ser um objeto." }]]),
      browser: [library("local.kept"), library("local.own")],
    });
    expect(merged.map((entry) => entry.summary.id)).toEqual([
      "vindra.flow",
      "vindra.uml",
      "vindra.infrastructure",
      "local.own",
      "acme.shop",
      "local.kept",
    ]);
    // A built-in keeps its own manifest; a library that failed the checks keeps its summary and no items.
    expect(merged[0]?.manifest).toBe(BUILT_IN_LIBRARIES[0]);
    expect(merged[4]).toMatchObject({ manifest: null, error: "O manifesto de biblioteca precisa ser um objeto." });
    expect(merged.map(sourceLabel).slice(3)).toEqual(["Do espaço", "Catálogo", "Neste navegador"]);
    const visible = visibleLibraries(merged, new Set(["vindra.uml"]));
    expect(visible.map((entry) => entry.summary.id)).toEqual(["vindra.infrastructure", "acme.shop", "local.kept"]);
  });
});

describe("the palette", () => {
  const entries = mergeLibraries({ builtIns: BUILT_IN_LIBRARIES, service: [], details: new Map(), browser: [] });
  const index = createPaletteIndex(entries);

  it("folds accents, and shows all of a library whose own texts match", () => {
    const decision = paletteSections(index, "all", "decisao");
    expect(decision.map((section) => [section.entry.summary.id, section.items?.map((item) => item.id)])).toEqual([
      ["vindra.flow", ["decision", "decision-flow"]],
      ["vindra.uml", ["decision"]],
    ]);
    const byName = paletteSections(index, "all", "infraestrutura");
    expect(byName.map((section) => [section.entry.summary.id, section.items?.length])).toEqual([["vindra.infrastructure", 13]]);
    expect(paletteSections(index, "vindra.uml", "").map((section) => section.entry.summary.id)).toEqual(["vindra.uml"]);
    expect(paletteSections(index, "all", "zzz")).toEqual([]);
  });

  it("answers a query typed key by key as a fresh index does, narrowing only while keys are added", () => {
    const typed = createPaletteIndex(entries);
    const shown = (sections: ReturnType<typeof paletteSections>) =>
      sections.map((section) => [section.entry.summary.id, section.items?.map((item) => item.id)]);
    for (const query of ["d", "de", "dec", "decisão", "deci", "decisao x", "decisao ", "decisao fim", "banco", "", "b"]) {
      expect(shown(paletteSections(typed, "all", query)), query).toEqual(
        shown(paletteSections(createPaletteIndex(entries), "all", query)),
      );
    }
  });

  it("groups by category in order of first appearance, closes a category, and packs tiles by columns", () => {
    const sections = paletteSections(index, "vindra.flow", "");
    const rows = paletteRows(sections, {
      headers: false,
      grouped: true,
      collapsed: new Set(["vindra.flow\nBásico"]),
      columns: 3,
    });
    expect(
      rows.filter((row) => row.kind === "category").map((row) => row.kind === "category" && [row.category, row.count, row.open]),
    ).toEqual([
      ["Básico", 4, false],
      ["Dados", 5, true],
      ["Operações", 6, true],
      ["Conectores", 3, true],
      ["Avançado", 5, true],
      ["Modelos", 2, true],
    ]);
    expect(rows[1]).toMatchObject({ kind: "category", category: "Dados" });
    expect(rows[2]).toMatchObject({ kind: "tiles", items: [{ id: "data" }, { id: "document" }, { id: "database" }] });
    const loading = paletteRows([{ entry: entries[0]!, items: null }], {
      headers: true,
      grouped: true,
      collapsed: new Set(),
      columns: 3,
    });
    expect(loading.map((row) => row.kind)).toEqual(["library", "note"]);
  });
});

describe("browser storage", () => {
  it("bounds the panel width and keeps hidden built-ins per workspace", () => {
    const store = memoryStorage();
    store.setItem("vindra:board-libraries:panel-width", "999");
    expect(readPanelWidth(store)).toBe(520);
    expect(clampPanelWidth(520 + 16)).toBe(520);
    expect(clampPanelWidth(Number.NaN)).toBe(360);
    writeHiddenLibraries("ws-a", new Set(["vindra.flow"]), store);
    expect([...readHiddenLibraries("ws-a", store)]).toEqual(["vindra.flow"]);
    expect([...readHiddenLibraries("ws-b", store)]).toEqual([]);
    store.setItem("vindra:board-custom-libraries:ws-a", JSON.stringify([library("local.ok"), { id: "broken" }]));
    expect(readBrowserLibraries("ws-a", store).map((entry) => entry.id)).toEqual(["local.ok"]);
  });
});

describe("the catalogue client", () => {
  const URL = "https://catalog.example/libraries/index.json";
  const index: LibraryCatalog = {
    formatVersion: 1,
    entries: [
      {
        id: "acme.shapes",
        version: "1.0.0",
        name: "Formas",
        license: "MIT",
        checksum: "a".repeat(64),
        manifestUrl: "acme/shapes.json",
        status: "published",
        publisher: "community",
      },
    ],
  };
  const json = (body: unknown, init: ResponseInit = {}) => new Response(JSON.stringify(body), { status: 200, ...init });

  it("resolves entries against its address, answers from memory, and revalidates the stored copy with its ETag", async () => {
    const storage = memoryStorage();
    let now = 0;
    const fetch = vi.fn<typeof globalThis.fetch>(async () => json(index, { headers: { etag: '"v1"' } }));
    const client = createCatalogClient({ url: URL, fetch, storage, now: () => now });
    const first = await client.load();
    expect(first).toEqual({
      stale: false,
      entries: [{ ...index.entries[0], manifestUrl: "https://catalog.example/libraries/acme/shapes.json" }],
    });
    expect(fetch.mock.calls[0]?.[1]).toMatchObject({
      credentials: "omit",
      cache: "no-cache",
      headers: { accept: "application/json" },
    });
    now = 30_000;
    await client.load();
    expect(fetch).toHaveBeenCalledTimes(1);

    now = 20 * 60_000;
    const fresh = createCatalogClient({
      url: URL,
      fetch: vi.fn(async () => new Response(null, { status: 304 })),
      storage,
      now: () => now,
    });
    expect((await fresh.load()).entries).toHaveLength(1);
  });

  it.each([
    [
      "a network failure",
      () => Promise.reject(new TypeError("offline")),
      "O catálogo de bibliotecas está indisponível no momento.",
      "BOARD_LIBRARY_NOT_FOUND",
    ],
    [
      "a 500",
      async () => new Response("", { status: 500 }),
      "O catálogo de bibliotecas está indisponível no momento.",
      "BOARD_LIBRARY_NOT_FOUND",
    ],
    [
      "a redirect",
      async () => new Response("", { status: 302 }),
      "O catálogo de bibliotecas tentou redirecionar para outro endereço.",
      "BOARD_LIBRARY_INVALID",
    ],
    [
      "a declared length above 1 MiB",
      async () => new Response("{}", { headers: { "content-length": "1048577" } }),
      "O catálogo de bibliotecas excede 1 MiB.",
      "BOARD_LIBRARY_INVALID",
    ],
    [
      "a body above 1 MiB",
      async () => new Response(" ".repeat(1_048_577)),
      "O catálogo de bibliotecas excede 1 MiB.",
      "BOARD_LIBRARY_INVALID",
    ],
    [
      "a body that is no JSON",
      async () => new Response("<html>"),
      "O catálogo de bibliotecas não contém JSON válido.",
      "BOARD_LIBRARY_INVALID",
    ],
    [
      "an invalid index",
      async () => json({ formatVersion: 2, entries: [] }),
      "A versão do catálogo não é reconhecida.",
      "BOARD_LIBRARY_INVALID",
    ],
  ])("refuses %s, and falls back to the stored copy marked stale", async (_name, answer, message, code) => {
    const storage = memoryStorage();
    const failing = createCatalogClient({ url: URL, fetch: vi.fn(answer as typeof globalThis.fetch), storage, now: () => 0 });
    await expect(failing.load()).rejects.toMatchObject({ message, code });
    writeStoredCatalog({ url: URL, fetchedAt: 0, etag: null, index }, storage);
    const withCopy = createCatalogClient({
      url: URL,
      fetch: vi.fn(answer as typeof globalThis.fetch),
      storage,
      now: () => 16 * 60_000,
    });
    expect(await withCopy.load()).toMatchObject({ stale: true, entries: [{ id: "acme.shapes" }] });
  });
});

describe("authoring", () => {
  const scene = (): BoardScene => ({
    ...createEmptyScene(),
    elements: [{ ...createShapeElement("rectangle", { label: "API" }), id: "api" }],
  });
  const form = (extra: Partial<SelectionForm> = {}): SelectionForm => ({
    target: NEW_LIBRARY,
    newLibraryName: "Minha Infra!",
    title: "API com cache",
    itemId: "",
    description: "",
    category: "",
    tags: " rede, , cache ",
    ...extra,
  });

  it("saves a selection into a new workspace library, then refuses the same item id there", async () => {
    const saved: LibraryManifest[] = [];
    const context: SaveSelectionContext = {
      selection: { scene: scene(), elementIds: ["api"] },
      canManage: true,
      privateLibraries: [],
      browserLibraries: [],
      savePrivate: async (manifest) => void saved.push(manifest),
      putBrowserLibrary: () => undefined,
    };
    await saveSelection(form(), context);
    expect(saved[0]).toMatchObject({ id: "local.minha-infra", name: "Minha Infra!", version: "1.0.0", license: "CC-BY-4.0" });
    expect(saved[0]?.items[0]).toMatchObject({ id: "api-com-cache", title: "API com cache", tags: ["rede", "cache"] });
    await expect(saveSelection(form(), { ...context, privateLibraries: saved })).rejects.toThrow(
      'A biblioteca já tem um item com o id "api-com-cache".',
    );
    await expect(saveSelection(form(), { ...context, canManage: false })).rejects.toThrow(
      "Somente o owner pode salvar bibliotecas no espaço.",
    );
    await expect(saveSelection(form({ itemId: "a:b" }), context)).rejects.toThrow(
      'O id do item precisa ter até 120 caracteres, sem ":".',
    );
    await expect(saveSelection(form(), { ...context, selection: null })).rejects.toThrow(
      "Selecione ao menos um elemento no quadro.",
    );
    await expect(saveSelection(form({ target: "local.gone" }), context)).rejects.toThrow(
      "A biblioteca destino não existe mais neste navegador.",
    );
  });

  it("slugs names, names exported files and refuses a file above 1 MiB before reading it", async () => {
    expect(librarySlug("Minha Infra!")).toBe("minha-infra");
    expect(librarySlug("  Ação   Rápida  ")).toBe("acao-rapida");
    expect(librarySlug("!!!", "biblioteca")).toBe("biblioteca");
    expect(librarySlug("a".repeat(70))).toHaveLength(60);
    const entry = mergeLibraries({ builtIns: [], service: [], details: new Map(), browser: [library("local.minha-infra")] })[0]!;
    expect(libraryExport(entry).fileName).toBe("local.minha-infra-1.0.0.library.json");
    expect(() => libraryExport({ ...entry, manifest: null })).toThrow(
      "Esta biblioteca ainda está carregando e não pode ser exportada.",
    );
    const text = vi.fn(async () => "{}");
    await expect(readLibraryFile({ size: 1_048_577, text })).rejects.toThrow("O arquivo excede 1 MiB.");
    expect(text).not.toHaveBeenCalled();
    // A file of exactly 1 MiB is at the limit, not past it: it is read and parsed.
    const json = JSON.stringify(library("a.b"));
    const atLimit = json + " ".repeat(1_048_576 - new TextEncoder().encode(json).length);
    const file = new File([atLimit], "a.b.library.json");
    expect(file.size).toBe(1_048_576);
    await expect(readLibraryFile(file)).resolves.toMatchObject({ id: "a.b" });
    await expect(
      readLibraryFile({ size: 10, text: async () => JSON.stringify(library("a.b", { compatibility: { board: ">=2" } })) }),
    ).rejects.toThrow(
      'A biblioteca "Biblioteca a.b" não é compatível com este quadro: ela pede a versão >=2 e o quadro está na versão 0.1.0.',
    );
  });
});

describe("tile previews", () => {
  const find = (libraryId: string, itemId: string) =>
    BUILT_IN_LIBRARIES.find((l) => l.id === libraryId)!.items.find((i) => i.id === itemId)!;

  it("draw a fragment scaled into the box and centred, classes and services as small cards", () => {
    const flow = itemPreview(find("vindra.flow", "flow"));
    expect(flow.kind).toBe("drawing");
    if (flow.kind !== "drawing") return;
    // 580 × 180 at min(78/580, 44/180): 78 wide, centred in 88.
    expect(flow.marks.filter((mark) => mark.kind === "line")).toHaveLength(2);
    expect(flow.marks.find((mark) => mark.kind === "path")).toMatchObject({ x: 5 });
    expect(itemPreview(find("vindra.uml", "interface"))).toMatchObject({
      kind: "card",
      stereotype: "«interface»",
      name: "Interface",
    });
    expect(itemPreview(find("vindra.infrastructure", "service"))).toEqual({
      kind: "service",
      name: "Serviço",
      detail: "card C4",
    });
  });

  it("draw a fragment once into an image of its marks, and keep cards as cards", () => {
    const item = find("vindra.flow", "flow");
    const image = tilePreview(item);
    expect(tilePreview(item)).toBe(image);
    if (image.kind !== "image") throw new Error(`a ${image.kind} preview`);
    const svg = decodeURIComponent(image.url.slice("data:image/svg+xml,".length));
    expect(svg.match(/<line /g)).toHaveLength(2);
    expect(svg).toMatch(/^<svg xmlns="http:\/\/www.w3.org\/2000\/svg" width="88" height="54"/);
    const dashed = tilePreview(find("vindra.infrastructure", "vpc"));
    expect(dashed.kind === "image" && decodeURIComponent(dashed.url)).toContain('stroke-dasharray="3 2"');
    expect(tilePreview(find("vindra.uml", "interface"))).toMatchObject({ kind: "card", name: "Interface" });
  });
});

describe("built-in library texts", () => {
  it("are all in the English and Spanish catalogs", async () => {
    await Promise.all([sourceCatalogs.load("en"), sourceCatalogs.load("es")]);
    const texts = [...new Set(BUILT_IN_LIBRARIES.flatMap(translatableTexts))];
    for (const locale of ["en", "es"] as const) {
      const catalog = sourceCatalogs.get(locale)!;
      expect(texts.filter((text) => !Object.hasOwn(catalog, text))).toEqual([]);
    }
  });
});
