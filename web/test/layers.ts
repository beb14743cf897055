import { readdirSync, readFileSync, statSync } from "node:fs";
import { dirname, join, posix, relative } from "node:path";
import ts from "typescript";

/*
 * The direction of imports inside web/src. Each top folder is a layer, lowest first; a module may import its
 * own layer and the layers below it, never one above. Features are one layer of separate folders: a feature
 * reaches another only through that one's public entry (`features/<name>/index.ts`), and no chain of such
 * imports comes back to where it started.
 */
export const LAYERS = ["styles", "startup", "ui", "i18n", "api", "frame", "desktop", "features", "app", "pages"] as const;

export interface ImportEdge {
  /** Path of the importing module, relative to web/src, with forward slashes. */
  from: string;
  /** Path the specifier resolves to, relative to web/src (no extension, no "/index"). */
  to: string;
  /** The specifier as written. */
  specifier: string;
}

const layerOf = (path: string) => path.split("/")[0] ?? "";
const rank = (layer: string) => (LAYERS as readonly string[]).indexOf(layer);
const featureOf = (path: string) => (path.startsWith("features/") ? path.split("/").slice(0, 2).join("/") : null);

/** What is wrong with one import, or null when it runs the right way. */
export function edgeViolation({ from, to, specifier }: ImportEdge): string | null {
  const source = layerOf(from);
  const target = layerOf(to);
  if (rank(source) < 0) return `${from}: the folder "${source}" is no layer; add it to the layers or move the file`;
  if (rank(target) < 0) return `${from}: imports "${specifier}", outside every layer`;
  if (rank(target) > rank(source)) {
    return `${from}: imports "${specifier}" of the layer ${target}, above its own layer ${source}`;
  }
  const sourceFeature = featureOf(from);
  const targetFeature = featureOf(to);
  if (targetFeature !== null && targetFeature !== sourceFeature && to !== targetFeature) {
    return `${from}: imports "${specifier}" inside ${targetFeature}; import its public entry "${targetFeature}" instead`;
  }
  return null;
}

/** Every cycle among the features' imports of each other, each named by its features in order. */
export function featureCycles(edges: readonly ImportEdge[]): string[] {
  const next = new Map<string, Set<string>>();
  for (const { from, to } of edges) {
    const a = featureOf(from);
    const b = featureOf(to);
    if (a === null || b === null || a === b) continue;
    if (!next.has(a)) next.set(a, new Set());
    next.get(a)?.add(b);
  }
  const cycles: string[] = [];
  const state = new Map<string, "open" | "done">();
  const visit = (feature: string, path: string[]) => {
    state.set(feature, "open");
    for (const target of next.get(feature) ?? []) {
      if (state.get(target) === "open") cycles.push([...path.slice(path.indexOf(target)), feature, target].join(" → "));
      else if (!state.has(target)) visit(target, [...path, feature]);
    }
    state.set(feature, "done");
  };
  for (const feature of [...next.keys()].sort()) if (!state.has(feature)) visit(feature, []);
  return cycles.map((cycle) => `features import each other in a circle: ${cycle}`);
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
export function layerViolations(root: string): string[] {
  const edges = importEdges(root);
  const wrong = edges.map(edgeViolation).filter((text): text is string => text !== null);
  return [...wrong, ...featureCycles(edges)];
}
