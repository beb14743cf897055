// The probe pages of the browser tests, each built into a temporary folder of a test.
import { mkdtemp, rm, writeFile } from "node:fs/promises";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { fileURLToPath } from "node:url";
import tailwindcss from "@tailwindcss/vite";
import { build } from "vite";

const PROBE_ENTRY = fileURLToPath(new URL("./frame-probe.tsx", import.meta.url));

export interface BuiltFolder {
  readonly dir: string;
  remove(): Promise<void>;
}

async function inProduction<T>(work: () => Promise<T>): Promise<T> {
  // The test runner's NODE_ENV would select the development builds of the libraries.
  const environment = process.env.NODE_ENV;
  process.env.NODE_ENV = "production";
  try {
    return await work();
  } finally {
    process.env.NODE_ENV = environment;
  }
}

/**
 * "index.html" around a probe entry of a test, built with the client's style sheets into a fresh folder (into its
 * subfolder `under`, when given, for a page served at "/__automation/<under>/" as the program's test pages are).
 */
export async function buildProbePage(entry: string, prefix: string, under?: string): Promise<BuiltFolder> {
  const dir = await mkdtemp(join(tmpdir(), `vindra-${prefix}-probe-`));
  const base = under ? `/__automation/${under}/` : "/";
  await inProduction(() =>
    build({
      configFile: false,
      logLevel: "silent",
      base,
      plugins: [tailwindcss()],
      build: {
        outDir: under ? join(dir, under) : dir,
        emptyOutDir: false,
        modulePreload: { polyfill: false },
        assetsInlineLimit: 0,
        rollupOptions: {
          input: entry,
          output: { format: "es", entryFileNames: "probe.js", assetFileNames: "probe[extname]", codeSplitting: false },
        },
      },
    }),
  );
  await writeFile(
    join(under ? join(dir, under) : dir, "index.html"),
    '<!doctype html>\n<html lang="pt-BR"><head><meta charset="utf-8"><title>probe</title>' +
      `<link rel="stylesheet" href="${base}probe.css"><script type="module" src="${base}probe.js"></script></head>` +
      '<body><div id="root"></div></body></html>\n',
  );
  return { dir, remove: () => rm(dir, { recursive: true, force: true }) };
}

/** The frame's providers around the probe's controls. */
export function buildFrameProbe(): Promise<BuiltFolder> {
  return buildProbePage(PROBE_ENTRY, "frame");
}
