// The signed-in probe page of the workspace screens, built into a temporary folder of a browser test.
import { mkdtemp, rm, writeFile } from "node:fs/promises";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { fileURLToPath } from "node:url";
import tailwindcss from "@tailwindcss/vite";
import { build } from "vite";

const ENTRY = fileURLToPath(new URL("./tree-probe.tsx", import.meta.url));

export interface BuiltProbe {
  readonly dir: string;
  remove(): Promise<void>;
}

/** "index.html" and the probe's modules, the client built against `apiBaseUrl` in production mode. */
export async function buildTreeProbe(apiBaseUrl: string): Promise<BuiltProbe> {
  const dir = await mkdtemp(join(tmpdir(), "vindra-tree-probe-"));
  // The test runner's NODE_ENV would select the development builds of the libraries.
  const environment = process.env.NODE_ENV;
  process.env.NODE_ENV = "production";
  try {
    await build({
      configFile: false,
      logLevel: "silent",
      plugins: [tailwindcss()],
      define: {
        "import.meta.env.VITE_VINDRA_API_BASE_URL": JSON.stringify(apiBaseUrl),
        "import.meta.env.VITE_VINDRA_PUBLIC_WEB_ORIGIN": JSON.stringify("https://vindra.test"),
      },
      build: {
        outDir: dir,
        emptyOutDir: false,
        modulePreload: { polyfill: false },
        assetsInlineLimit: 0,
        rollupOptions: { input: ENTRY, output: { format: "es", entryFileNames: "probe.js", assetFileNames: "probe[extname]" } },
      },
    });
  } finally {
    process.env.NODE_ENV = environment;
  }
  await writeFile(
    join(dir, "index.html"),
    '<!doctype html>\n<html lang="pt-BR"><head><meta charset="utf-8"><title>Vindra</title>' +
      '<link rel="stylesheet" href="/probe.css"><script type="module" src="/probe.js"></script></head>' +
      '<body><div id="root"></div></body></html>\n',
  );
  return { dir, remove: () => rm(dir, { recursive: true, force: true }) };
}
