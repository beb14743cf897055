import { createHash } from "node:crypto";
import { mkdtempSync, readFileSync, readdirSync, rmSync, statSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, relative } from "node:path";
import { fileURLToPath } from "node:url";
import { build, type Plugin } from "vite";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { readStartupScript } from "../vite-plugins/inline-startup";

const webRoot = fileURLToPath(new URL("..", import.meta.url));
const PAGES = ["index.html", "desktop-search.html", "sticky-note.html"] as const;
const FONT_SUBSETS = ["latin", "latin-ext", "cyrillic", "cyrillic-ext", "greek", "greek-ext", "vietnamese"];

let outDir = "";
let files: string[] = [];
/** Each emitted chunk's modules, the chunks it imports statically and those it imports on demand. */
const chunks = new Map<string, { modules: string[]; imports: string[]; dynamicImports: string[]; facade: string | null }>();

const recordChunks: Plugin = {
  name: "record-chunks",
  generateBundle(_options, bundle) {
    for (const output of Object.values(bundle)) {
      if (output.type !== "chunk") continue;
      chunks.set(output.fileName, {
        modules: output.moduleIds,
        imports: output.imports,
        dynamicImports: output.dynamicImports,
        facade: output.facadeModuleId,
      });
    }
  },
};

/** The modules a page loads before it runs: its entry chunk and every chunk it imports, statically. */
function loadedModules(entry: string): string[] {
  const loaded = new Set<string>();
  const visit = (file: string) => {
    if (loaded.has(file)) return;
    loaded.add(file);
    chunks.get(file)?.imports.forEach(visit);
  };
  visit(entry);
  return [...loaded].flatMap((file) => chunks.get(file)?.modules ?? []);
}

const chunkOf = (facade: string) =>
  [...chunks].find(([, chunk]) => chunk.facade?.endsWith(facade))?.[0] ?? `no chunk for ${facade}`;

function listFiles(dir: string): string[] {
  return readdirSync(dir).flatMap((name) => {
    const path = join(dir, name);
    return statSync(path).isDirectory() ? listFiles(path) : [relative(outDir, path)];
  });
}

const read = (path: string) => readFileSync(join(outDir, path), "utf8");

/** The head's elements in document order, each as its opening tag (style and script with their text). */
function headElements(html: string): string[] {
  const head = /<head>([\s\S]*)<\/head>/.exec(html)?.[1] ?? "";
  return [...head.matchAll(/<(style|script|title)\b[^>]*>[\s\S]*?<\/\1>|<(meta|link)\b[^>]*>/g)].map((m) => m[0]);
}

function inlineScripts(html: string): string[] {
  return [...html.matchAll(/<script(?![^>]*\bsrc=)[^>]*>([\s\S]*?)<\/script>/g)].map((m) => m[1] ?? "");
}

beforeAll(async () => {
  outDir = mkdtempSync(join(tmpdir(), "vindra-web-dist-"));
  // Build what ships: the test runner's own NODE_ENV would select the development builds of libraries.
  const environment = process.env.NODE_ENV;
  process.env.NODE_ENV = "production";
  try {
    await build({
      configFile: join(webRoot, "vite.config.ts"),
      logLevel: "silent",
      build: { outDir, emptyOutDir: true },
      plugins: [recordChunks],
    });
  } finally {
    process.env.NODE_ENV = environment;
  }
  files = listFiles(outDir);
}, 120_000);

afterAll(() => {
  if (outDir) rmSync(outDir, { recursive: true, force: true });
});

describe("embedded pages", () => {
  it.each(PAGES)("%s carries the shared head in order and one empty root", (page) => {
    const html = read(page);
    // The pages that read the session as their code starts are marked for the start-up script to ask it ahead.
    const root = page === "desktop-search.html" ? '<html lang="pt-BR">' : '<html lang="pt-BR" data-session-at-start>';
    expect(html).toMatch(new RegExp(`^<!doctype html>\\s*${root}`, "i"));
    const elements = headElements(html);
    const expected: RegExp[] = [
      /^<meta charset="UTF-8"/,
      /^<meta name="viewport" content="width=device-width, initial-scale=1.0"/,
      /^<meta name="color-scheme" content="light dark"/,
      ...(page === "index.html"
        ? [
            /^<meta name="description" content="Vindra reúne páginas e quadros para organizar conhecimento, projetos e ideias em um só lugar\."/,
          ]
        : []),
      /^<meta name="robots" content="noindex, nofollow"/,
      /^<link rel="icon" type="image\/svg\+xml" href="\/favicon\.svg"/,
      /^<title>Vindra<\/title>$/,
      /^<style>/,
      /^<script>/,
      /^<script type="module" crossorigin src="\/assets\/[^"]+\.js"><\/script>$/,
    ];
    expected.forEach((pattern, index) => expect(elements[index]).toMatch(pattern));
    for (const rest of elements.slice(expected.length)) {
      expect(rest).toMatch(/^<link rel="stylesheet" crossorigin href="\/assets\/[^"]+\.css">$/);
    }
    expect(html.match(/<meta name="description"/g)?.length ?? 0).toBe(page === "index.html" ? 1 : 0);
    expect(/<body>([\s\S]*)<\/body>/.exec(html)?.[1]?.trim()).toBe('<div id="root"></div>');
  });

  it("keeps each page's inline style as written", () => {
    expect(read("index.html")).toContain(
      "<style>html{background:#fff;color-scheme:light}html.dark{background:#121018;color-scheme:dark}html,body,#root{min-height:100%}body{margin:0}</style>",
    );
    for (const page of ["desktop-search.html", "sticky-note.html"]) {
      expect(read(page)).toContain(
        "<style>html{background:#fff;color-scheme:light}html.dark{color-scheme:dark}html.dark,html.dark body,html.dark #root{background:#121018}html,body,#root{height:100%;margin:0}</style>",
      );
    }
  });

  it("ships one inline script, the start-up script byte for byte, with one hash for all pages", () => {
    const expected = readStartupScript(join(webRoot, "src/startup/inline-startup.js"));
    const hashes = PAGES.map((page) => {
      const scripts = inlineScripts(read(page));
      expect(scripts).toEqual([expected]);
      return createHash("sha256")
        .update(scripts[0] ?? "")
        .digest("base64");
    });
    expect(new Set(hashes).size).toBe(1);
    for (const file of files.filter((name) => name.startsWith("assets/") && name.endsWith(".js"))) {
      const code = read(file);
      // The preload polyfill would scan the page's preload links when the module starts.
      expect(code).not.toMatch(/querySelectorAll\(\s*["'`]link\[rel="modulepreload"\]["'`]\s*\)/);
      // A later screen's preloads name its style sheets only: the web view would fetch a preloaded script twice.
      expect(code).not.toMatch(/["'`]assets\/[^"'`]+\.js["'`]/);
    }
  });

  it("lays out the embedded files", () => {
    const icons = files.filter((name) => name.startsWith("board-icons/"));
    // Relative icon paths of structured cards are looked up in this folder only.
    expect(icons.length).toBeGreaterThan(0);
    expect(icons.every((name) => /^board-icons\/cards\/[a-z-]+\.svg$/.test(name))).toBe(true);
    expect(icons).toContain("board-icons/cards/task.svg");
    const outside = files.filter((name) => !name.startsWith("assets/") && !name.startsWith("board-icons/")).sort();
    expect(outside).toEqual(
      [
        ".vite/manifest.json",
        "brand/vindra-logo-dark.svg",
        "brand/vindra-logo.svg",
        "desktop-search.html",
        "favicon.svg",
        "index.html",
        "robots.txt",
        "sticky-note.html",
      ].sort(),
    );
    const assets = files.filter((name) => name.startsWith("assets/"));
    expect(assets.every((name) => /\.(js|css|woff2)$/.test(name))).toBe(true);
    const fonts = assets.filter((name) => name.endsWith(".woff2"));
    expect(fonts).toHaveLength(7);
    for (const subset of FONT_SUBSETS) {
      expect(fonts.some((name) => name.startsWith(`assets/inter-${subset}-wght-normal-`))).toBe(true);
    }
    expect(read("robots.txt")).toBe("User-agent: *\nDisallow: /\n");
    expect(JSON.parse(read(".vite/manifest.json"))).toHaveProperty(["index.html", "isEntry"], true);
  });
});

describe("the sticky-note page", () => {
  // Each sticky note is one more page in the main window's web process, where every check it builds costs
  // memory: it loads none of the schemas of boards, collections, the assistant or the real-time frames, of
  // the enumerations, the request-only fields or a page's requests and versions, and no board code (the
  // drafts' keys that sign-out clears).
  it("loads no schema of content it never reads", () => {
    const modules = loadedModules(chunkOf("sticky-note.html"));
    expect(modules.some((id) => id.includes("/packages/contract/src/content/page.ts"))).toBe(true);
    expect(
      modules.filter((id) =>
        /\/packages\/contract\/src\/(content\/(assistant|board|collections\/|frames|libraries|page-inputs|page-versions)|service\/(enums|request-fields))/.test(
          id,
        ),
      ),
    ).toEqual([]);
    expect(modules.filter((id) => id.includes("/packages/board/src/"))).toEqual([]);
  });

  // A note draws itself into the DOM over its editor: no view framework, query cache, class merger or icon
  // components run in each note's page.
  it("runs no view framework, query cache or class merger", () => {
    const modules = loadedModules(chunkOf("sticky-note.html"));
    expect(
      modules.filter((id) =>
        /node_modules\/(react|react-dom|scheduler|@tanstack|tailwind-merge|class-variance-authority|lucide-react|radix-ui)\//.test(
          id,
        ),
      ),
    ).toEqual([]);
  });

  // Its texts are a module of their own that the key catalogs take in; a chunk that merged them back would
  // bring every note the catalogs of every language.
  it("loads its own texts and none of the key catalogs", () => {
    const texts = loadedModules(chunkOf("sticky-note.html")).filter((id) => id.includes("/packages/i18n/src/keys/"));
    expect(texts.map((id) => id.replace(/.*\/keys\//, ""))).toEqual(["sticky-note.ts"]);
  });
});

describe("the search page", () => {
  // The page loads its code once the window is first shown, each piece as its entry asks for it on demand; it
  // is one more page in the main window's web process, so what the main window alone needs stays out of it.
  const shownModules = () => {
    const entry = chunkOf("desktop-search.html");
    const pieces = [entry, ...(chunks.get(entry)?.dynamicImports ?? [])];
    return [...new Set(pieces.flatMap(loadedModules))];
  };

  it("loads the palette's body without the workspace's dialog, the router or the dialog kit", () => {
    const modules = shownModules();
    expect(modules.some((id) => id.endsWith("/features/search/search-palette-body.tsx"))).toBe(true);
    expect(
      modules.filter((id) =>
        /\/features\/search\/(workspace-search-palette|search-palette-dialog)\.tsx$|\/ui\/dialog\.tsx$|node_modules\/@tanstack\/(react-)?router/.test(
          id,
        ),
      ),
    ).toEqual([]);
  });
});

describe("the page screen", () => {
  // Every page's open waits for its screen's code: a mind map block brings its data rules and texts, never the
  // board's engine, canvas, saving or drafts' keys.
  it("loads of the board package only what a mind map block needs", () => {
    const board = loadedModules(chunkOf("features/documents/screens/page-screen.tsx"))
      .filter((id) => id.includes("/packages/board/src/"))
      .map((id) => id.replace(/.*\/packages\/board\/src\//, ""));
    expect(board.sort()).toEqual([
      "controller/dictionaries.ts",
      "controller/messages.ts",
      "mindmap/index.ts",
      "mindmap/normalize.ts",
      "mindmap/types.ts",
    ]);
  });

  // The code block's grammars come with the first code block an editor holds.
  it("loads no code-highlighting grammar", () => {
    const screen = loadedModules(chunkOf("features/documents/screens/page-screen.tsx"));
    expect(screen.filter((id) => /node_modules\/(highlight\.js|lowlight)\//.test(id))).toEqual([]);
    expect(loadedModules(chunkOf("features/page/editor/code-block/grammars.ts")).some((id) => id.includes("highlight.js"))).toBe(
      true,
    );
  });
});
