// The code each opening of the client loads before it runs, from a build's manifest (Brotli, quality 11): the
// public page and the public board against what the signed-in client loads to open a page in its editor (and a
// board in its editor, for the public board), in all and its own beyond the start every route shares.
//
//   npx tsx e2e/bench/code-size.ts [the build's folder, web/dist by default]
import { readFile } from "node:fs/promises";
import { join, resolve } from "node:path";
import { fileURLToPath } from "node:url";
import { brotliCompressSync, constants } from "node:zlib";
import { WEB_DIST } from "../src/browser-static.js";

const CODE_SHARE_TARGET = 0.4;

interface ManifestChunk {
  file: string;
  src?: string;
  imports?: string[];
}

/** The JavaScript files an entry loads before it runs: its chunk and every chunk it imports, statically. */
function loadedFiles(manifest: Record<string, ManifestChunk>, sources: readonly string[]): Set<string> {
  const files = new Set<string>();
  const visit = (key: string) => {
    const chunk = manifest[key];
    if (!chunk) throw new Error(`the build has no chunk for ${key}`);
    if (files.has(chunk.file)) return;
    files.add(chunk.file);
    for (const imported of chunk.imports ?? []) visit(imported);
  };
  for (const source of sources) visit(source);
  return files;
}

async function bytesOf(dist: string, files: Set<string>): Promise<{ raw: number; brotli: number }> {
  let raw = 0;
  let brotli = 0;
  for (const file of files) {
    const body = await readFile(join(dist, file));
    raw += body.length;
    brotli += brotliCompressSync(body, { params: { [constants.BROTLI_PARAM_QUALITY]: 11 } }).length;
  }
  return { raw, brotli };
}

export async function codeFigures(dist: string): Promise<void> {
  const manifest = JSON.parse(await readFile(join(dist, ".vite/manifest.json"), "utf8")) as Record<string, ManifestChunk>;
  const entry = "index.html";
  const openings = {
    "signed-in client, a page in its editor": [
      entry,
      "src/features/documents/document-page.tsx",
      "src/features/documents/screens/page-screen.tsx",
    ],
    "signed-in client, a board in its editor": [
      entry,
      "src/features/documents/document-page.tsx",
      "src/features/documents/screens/board-screen.tsx",
    ],
    "public page": [entry, "src/features/public/index.ts", "src/features/public/published-page-body.tsx"],
    "public board": [entry, "src/features/public/index.ts", "src/features/public/published-board-body.tsx"],
  };
  const shared = loadedFiles(manifest, [entry]);
  const rows: { name: string; all: { raw: number; brotli: number }; own: { raw: number; brotli: number } }[] = [];
  for (const [name, sources] of Object.entries(openings)) {
    const files = loadedFiles(manifest, sources);
    const own = new Set([...files].filter((file) => !shared.has(file)));
    rows.push({ name, all: await bytesOf(dist, files), own: await bytesOf(dist, own) });
  }
  const kib = (bytes: number) => `${(bytes / 1024).toFixed(0)} KiB`;
  const [signedIn, signedInBoard] = rows;
  // Every route loads the client's start (frame, router, kit, language); a page's own code is what it adds.
  console.log("\nJavaScript each opening loads, Brotli (raw): in all, and its own beyond the client's start");
  for (const row of rows) {
    const share = row.own.brotli / signedIn!.own.brotli;
    const boardShare =
      row.name === "public board"
        ? `; ${((row.own.brotli / signedInBoard!.own.brotli) * 100).toFixed(0)}% of the signed-in board's`
        : "";
    const target = row.name.startsWith("signed-in")
      ? ""
      : `   own ${(share * 100).toFixed(0)}% of the signed-in client's, target ≤ ${CODE_SHARE_TARGET * 100}%${share > CODE_SHARE_TARGET ? " (over)" : ""}${boardShare}`;
    console.log(
      `${row.name.padEnd(40)} all ${kib(row.all.brotli)} (${kib(row.all.raw)}); own ${kib(row.own.brotli)} (${kib(row.own.raw)})${target}`,
    );
  }
}

if (process.argv[1] && resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  await codeFigures(process.argv[2] ? resolve(process.argv[2]) : WEB_DIST);
}
