import { readdirSync, readFileSync, statSync } from "node:fs";
import { dirname, join, posix, relative } from "node:path";
import ts from "typescript";

/*
 * The direction of imports inside a source tree. Each top folder is a layer, lowest first; a module may import
 * its own layer and the layers below it, never one above, and nothing outside the tree. In the web client the
 * features are one layer of separate folders: a feature reaches another only through that one's public entry
 * (`features/<name>/index.ts`), and no chain of such imports comes back to where it started.
 */

export interface LayerRules {
  /** Top folders (or root files without their extension), lowest first. */
  layers: readonly string[];
  /** A layer whose folders are separate units, reached by each other only through their entry. */
  units?: string;
}

/** web/src: the kit at the bottom, the pages on top. */
export const WEB_LAYERS: LayerRules = {
  layers: ["styles", "startup", "ui", "i18n", "api", "frame", "desktop", "features", "app", "pages"],
  units: "features",
};

/**
 * packages/board/src: the scene model, the libraries and templates made of it, the engine, persistence, sync, the
 * controller, presentation and picture export, the canvas, then the entry.
 */
export const BOARD_LAYERS: LayerRules = {
  layers: [
    "shapes",
    "connectors",
    "mindmap",
    "scene",
    "custom",
    "libraries",
    "templates",
    "engine",
    "persistence",
    "sync",
    "controller",
    "presentation",
    "export",
    "canvas",
    "index",
  ],
};

export interface ImportEdge {
  /** Path of the importing module, relative to the tree's root, with forward slashes. */
  from: string;
  /** Path the specifier resolves to, relative to the root (no extension, no "/index"). */
  to: string;
  /** The specifier as written. */
  specifier: string;
}

const layerOf = (path: string) => (path.split("/")[0] ?? "").replace(/\.(ts|tsx)$/, "");

/** What is wrong with one import, or null when it runs the right way. */
export function edgeViolation({ from, to, specifier }: ImportEdge, rules: LayerRules = WEB_LAYERS): string | null {
  const rank = (layer: string) => rules.layers.indexOf(layer);
  const unitOf = (path: string) =>
    rules.units !== undefined && path.startsWith(`${rules.units}/`) ? path.split("/").slice(0, 2).join("/") : null;
  const source = layerOf(from);
  const target = layerOf(to);
  if (rank(source) < 0) return `${from}: the folder "${source}" is no layer; add it to the layers or move the file`;
  if (to.startsWith("..") || rank(target) < 0) return `${from}: imports "${specifier}", outside every layer`;
  if (rank(target) > rank(source)) {
    return `${from}: imports "${specifier}" of the layer ${target}, above its own layer ${source}`;
  }
  const sourceUnit = unitOf(from);
  const targetUnit = unitOf(to);
  if (targetUnit !== null && targetUnit !== sourceUnit && to !== targetUnit) {
    return `${from}: imports "${specifier}" inside ${targetUnit}; import its public entry "${targetUnit}" instead`;
  }
  return null;
}

/** Every cycle among the units' imports of each other, each named by its units in order. */
export function unitCycles(edges: readonly ImportEdge[], rules: LayerRules = WEB_LAYERS): string[] {
  const unitOf = (path: string) =>
    rules.units !== undefined && path.startsWith(`${rules.units}/`) ? path.split("/").slice(0, 2).join("/") : null;
  const next = new Map<string, Set<string>>();
  for (const { from, to } of edges) {
    const a = unitOf(from);
    const b = unitOf(to);
    if (a === null || b === null || a === b) continue;
    if (!next.has(a)) next.set(a, new Set());
    next.get(a)?.add(b);
  }
  const cycles: string[] = [];
  const state = new Map<string, "open" | "done">();
  const visit = (unit: string, path: string[]) => {
    state.set(unit, "open");
    for (const target of next.get(unit) ?? []) {
      if (state.get(target) === "open") cycles.push([...path.slice(path.indexOf(target)), unit, target].join(" → "));
      else if (!state.has(target)) visit(target, [...path, unit]);
    }
    state.set(unit, "done");
  };
  for (const unit of [...next.keys()].sort()) if (!state.has(unit)) visit(unit, []);
  return cycles.map((cycle) => `${rules.units} import each other in a circle: ${cycle}`);
}

function sourceFiles(folder: string): string[] {
  return readdirSync(folder).flatMap((name) => {
    const path = join(folder, name);
    if (statSync(path).isDirectory()) return sourceFiles(path);
    return /\.(ts|tsx)$/.test(name) ? [path] : [];
  });
}

/** The relative imports (static, dynamic and re-exports) of every module below `root`. */
export function importEdges(root: string): ImportEdge[] {
  return sourceFiles(root).flatMap((file) => {
    const from = relative(root, file).split("\\").join("/");
    const { importedFiles } = ts.preProcessFile(readFileSync(file, "utf8"), true, true);
    return importedFiles
      .filter(({ fileName }) => fileName.startsWith("."))
      .map(({ fileName }) => {
        const to = posix
          .normalize(posix.join(dirname(from), fileName))
          .replace(/\.(js|ts|tsx|css)$/, "")
          .replace(/\/index$/, "");
        return { from, to, specifier: fileName };
      });
  });
}

/** Everything wrong with the imports below `root`. */
export function layerViolations(root: string, rules: LayerRules = WEB_LAYERS): string[] {
  const edges = importEdges(root);
  const wrong = edges.map((edge) => edgeViolation(edge, rules)).filter((text): text is string => text !== null);
  return [...wrong, ...unitCycles(edges, rules)];
}
