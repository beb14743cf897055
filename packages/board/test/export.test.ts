import { DOMParser, type Document, type Element } from "@xmldom/xmldom";
import { describe, expect, it } from "vitest";
import { createPictureExporter } from "../src/export/exporter.ts";
import { exportSlug } from "../src/export/file.ts";
import { exportBounds, exportSceneToSvg, pngSize, renderSvg, type SvgOptions } from "../src/export/index.ts";
import {
  createCardElement,
  createEdge,
  createEmptyScene,
  createFrameElement,
  createImageElement,
  createNoteElement,
  createShapeElement,
  createTextElement,
} from "../src/scene/factories.ts";
import type { BoardElement, BoardScene } from "../src/scene/types.ts";

const scene = (elements: BoardElement[], extra: Partial<BoardScene> = {}): BoardScene => ({
  ...createEmptyScene(),
  elements,
  ...extra,
});

/** The document as a strict XML parser reads it; any fault fails the test. */
function parse(svg: string): Document {
  return new DOMParser({
    onError: (level, message) => {
      throw new Error(`${level}: ${message}`);
    },
  }).parseFromString(svg, "image/svg+xml");
}

const all = (document: Document, name: string): Element[] => Array.from(document.getElementsByTagName(name));
const texts = (document: Document) => all(document, "tspan").map((span) => span.textContent);
const svgOf = async (board: BoardScene, options: SvgOptions = {}) => parse(await exportSceneToSvg(board, options));

describe("SVG export", () => {
  it("writes one rectangle as a titled image under the board's file name", async () => {
    const files: { name: string; type: string; text: string }[] = [];
    const exporter = createPictureExporter({
      theme: () => "light",
      registry: () => undefined as never,
      download: (blob, name) => void blob.text().then((text) => files.push({ name, type: blob.type, text })),
    });
    await exporter.exportSvg(scene([createShapeElement("rectangle")]), "Reunião de Ação #1");
    await expect.poll(() => files.length).toBe(1);
    const [file] = files;
    expect(file?.name).toBe("reuniao-de-acao-1.svg");
    expect(file?.type).toBe("image/svg+xml;charset=utf-8");
    expect(file?.text.split("\n")[0]).toBe('<?xml version="1.0" encoding="UTF-8"?>');
    const root = parse(file?.text ?? "").documentElement!;
    expect(root.namespaceURI).toBe("http://www.w3.org/2000/svg");
    expect(["viewBox", "width", "height", "role", "aria-label"].map((name) => root.getAttribute(name))).toEqual([
      "-64 -64 308 238",
      "308",
      "238",
      "img",
      "Quadro",
    ]);
    expect(root.getElementsByTagName("title")[0]?.textContent).toBe("Quadro");
  });

  it("escapes texts and attributes, drops characters XML forbids and refuses colours that are not colours", async () => {
    const shape = createShapeElement("rectangle", { label: '<b>&"\u0001' });
    const broken = { ...shape, id: 'x"', style: { ...shape.style, fill: 'red" onload="alert(1)', stroke: "url(#x)" } };
    const edge = { ...createEdge(shape.id, broken.id), label: "a'b" };
    const text = await exportSceneToSvg(scene([shape, broken], { edges: [edge] }));
    const document = parse(text);
    expect(texts(document)).toEqual(["a'b", '<b>&"', '<b>&"']);
    expect(text).toContain("&lt;b&gt;&amp;&quot;");
    expect(text).not.toMatch(/onload|url\(#x\)|<script|foreignObject|\u0001/);
    // The broken element falls back to no fill and the default ink.
    const paths = all(document, "path").filter((path) => path.getAttribute("stroke") === "#2f2a3d");
    expect(paths.some((path) => path.getAttribute("fill") === "none")).toBe(true);
  });

  it("refuses an empty board or selection with the renderers' own message", async () => {
    const empty = "O quadro está vazio; adicione algo antes de exportar.";
    await expect(exportSceneToSvg(createEmptyScene())).rejects.toThrow(empty);
    await expect(exportSceneToSvg(scene([createShapeElement("rectangle")]), { selectionIds: ["gone"] })).rejects.toThrow(empty);
  });

  it("embeds only data addresses of pictures, with a placeholder or a failure for the rest", async () => {
    const png = "data:image/png;base64,iVBORw0KGgo=";
    const web = createImageElement({ src: "https://example.com/a.png", alt: "Foto do time" });
    const inline = createImageElement({ src: png, x: 400 });
    const asset = createImageElement({ assetId: "asset-1", src: "", x: 800 });
    const document = await svgOf(scene([web, inline]));
    expect(all(document, "image").map((image) => image.getAttribute("href"))).toEqual([png]);
    expect(texts(document)).toEqual(["Imagem não incluída", "Foto do time"]);

    const svgImage = "data:image/svg+xml;base64,PHN2Zy8+";
    const failing = renderSvg(scene([asset]), { resolveImage: () => svgImage });
    await expect(failing).rejects.toThrow("Não foi possível carregar uma imagem do quadro para exportação.");
    const preview = await renderSvg(scene([asset, web]), { resolveImage: () => null, missingImages: "placeholder" });
    expect(preview.placeholders).toEqual([asset.id, web.id]);
    const resolved = await svgOf(scene([asset]), { resolveImage: ({ assetId }) => (assetId === "asset-1" ? png : null) });
    expect(all(resolved, "image").map((image) => image.getAttribute("preserveAspectRatio"))).toEqual(["xMidYMid slice"]);
  });

  it("takes the dark background only for the default one, and recolours cards and default ink on it", async () => {
    const ink = createTextElement({ text: "Olá" });
    const card = createCardElement({ x: 400, title: "Plano" });
    const backgroundOf = (document: Document) => all(document, "rect")[0]?.getAttribute("fill");
    const dark = await svgOf(scene([ink, card]), { theme: "dark" });
    expect(backgroundOf(dark)).toBe("#141019");
    const colours = all(dark, "text").map((text) => text.getAttribute("fill"));
    expect(colours).toEqual(["#f1eef7", "#8a7bc0", "#f1eef7"]);
    expect(all(dark, "path").some((path) => path.getAttribute("fill") === "#241d31")).toBe(true);
    const own = await svgOf(scene([ink], { background: "#ffe4e6" }), { theme: "dark" });
    expect(backgroundOf(own)).toBe("#ffe4e6");
  });

  it("leaves out a locked element at opacity 0, which still counts for the bounds", async () => {
    const shown = createShapeElement("rectangle", { label: "visível" });
    const hidden = {
      ...createShapeElement("rectangle", { x: 1000, label: "escondido", locked: true }),
      style: { ...shown.style, opacity: 0.05 },
    };
    const picture = await renderSvg(scene([shown, hidden]));
    expect(texts(parse(picture.svg))).toEqual(["visível"]);
    expect(picture.bounds).toEqual({ x: -56, y: -56, width: 1292, height: 222 });
  });

  it("widens a selection to its groups and to its labelled connectors", async () => {
    const a = createShapeElement("rectangle");
    const b = createShapeElement("rectangle", { x: 400 });
    const c = createFrameElement({ x: 2000, label: "Fora" });
    const edge = { ...createEdge(a.id, b.id, { style: { curve: "straight" } }), label: "liga" };
    const board = scene([a, b, c], { edges: [edge], groups: [{ id: "g", memberIds: [a.id, b.id] }] });
    const files: string[] = [];
    const exporter = createPictureExporter({
      theme: () => "light",
      registry: () => undefined as never,
      download: (blob, name) => void blob.text().then((text) => files.push(name, text)),
    });
    await exporter.exportSelection(board, [a.id], "svg", {}, "Plano");
    await expect.poll(() => files.length).toBe(2);
    expect(files[0]).toBe("plano-selection.svg");
    const document = parse(files[1] ?? "");
    expect(texts(document)).toEqual(["liga"]);
    expect(document.documentElement?.getAttribute("viewBox")).toBe("-32 -32 644 174");
    // The label box (256 × 24 around the label point) reaches above the two shapes.
    expect(exportBounds(board, [edge.id], 0)).toEqual({ x: 162, y: 27, width: 256, height: 28 });
  });
});

describe("drawing order and what each thing looks like", () => {
  it("draws every connector first, in scene order, then the elements by ascending zIndex", async () => {
    const a = createShapeElement("rectangle", { label: "A", zIndex: 1 });
    const b = createShapeElement("rectangle", { x: 400, label: "B", zIndex: 5 });
    const note = createNoteElement({ x: 200, y: 300, text: "N", zIndex: 3 });
    // The newest connector has the highest zIndex; it still goes under the shapes it joins.
    const late = { ...createEdge(a.id, b.id, { zIndex: 9, style: { curve: "straight" } }), label: "depois" };
    const early = { ...createEdge(b.id, note.id, { zIndex: 0, style: { curve: "straight" } }), label: "antes" };
    const dangling = { ...createEdge(a.id, "sumiu"), label: "solta" };
    const document = await svgOf(scene([b, note, a], { edges: [late, early, dangling] }));
    expect(texts(document)).toEqual(["depois", "antes", "A", "N", "B"]);
    const groups = all(document, "g").filter((group) => group.parentNode === document.documentElement);
    expect(
      groups.map((group) => (group.getElementsByTagName("path")[0]?.hasAttribute("data-curve") ? "edge" : "element")),
    ).toEqual(["edge", "edge", "element", "element", "element"]);
  });

  it("starts a connector at the side its handle names, and without handles where the centre line leaves the box", async () => {
    const a = createShapeElement("rectangle", { x: 0, y: 0 });
    const b = createShapeElement("rectangle", { x: 400, y: 200 });
    const start = async (options: { sourceHandle?: string; targetHandle?: string }) => {
      const edge = createEdge(a.id, b.id, { ...options, style: { curve: "straight" } });
      const document = await svgOf(scene([a, b], { edges: [edge] }));
      const path = all(document, "path").find((found) => found.hasAttribute("data-curve"));
      return path
        ?.getAttribute("d")
        ?.match(/^M (\S+) (\S+) L (\S+) (\S+)/)
        ?.slice(1)
        .map(Number);
    };
    // Boxes of 180 × 110: a's right side is at x 180, b's top at y 200.
    expect(await start({ sourceHandle: "right", targetHandle: "top" })).toEqual([180, 55, 490, 200]);
    expect(await start({ sourceHandle: "bottom", targetHandle: "left" })).toEqual([90, 110, 400, 255]);
    // Centre to centre: from (90, 55) towards (490, 255), leaving a's box through its right side.
    expect(await start({})).toEqual([180, 100, 400, 210]);
  });

  it("draws a note as its paper with its shadow, in the SVG as in the PNG", async () => {
    const document = await svgOf(scene([createNoteElement({ text: "lembrete" }), createNoteElement({ x: 300, text: "outro" })]));
    // Every note casts the same shadow: one filter serves them all.
    expect(all(document, "filter")).toHaveLength(1);
    const paper = all(document, "path").find((path) => path.getAttribute("fill") === "#fef3c7");
    const filter = paper?.getAttribute("filter")?.match(/^url\(#(.+)\)$/)?.[1];
    const shadow = all(document, "filter").find((found) => found.getAttribute("id") === filter);
    expect(shadow?.getElementsByTagName("feDropShadow")[0]?.getAttribute("flood-opacity")).toBe("0.16");
    expect(texts(document)).toEqual(["lembrete", "outro"]);
  });
});

describe("file names and picture sizes", () => {
  it.each([
    ["Reunião de Ação #1", "reuniao-de-acao-1"],
    ["Plano_2025 -- v2", "plano_2025----v2"],
    ["  Ñandú  ", "nandu"],
    ["#@!", "quadro"],
    ["", "quadro"],
  ])("%j becomes %j", (name, slug) => expect(exportSlug(name)).toBe(slug));

  it.each([
    ["a 40,000-unit board at the 0.25 floor", 40_000, 2, { scale: 0.25, width: 10_000 }],
    ["a 10,000-unit board capped at 8,192 pixels", 10_000, 2, { scale: 0.8192, width: 8_192 }],
    ["a small board at the asked scale", 308, 2, { scale: 2, width: 616 }],
  ])("%s", (_name, width, scale, want) => {
    expect(pngSize({ x: 0, y: 0, width, height: 238 }, scale)).toMatchObject(want);
  });
});
