// Builds the probe page of the API client into a folder of the test.
import { writeFile } from "node:fs/promises";
import { join } from "node:path";
import { fileURLToPath } from "node:url";
import { build } from "vite";

const ENTRY = fileURLToPath(new URL("./browser-probe-entry.ts", import.meta.url));

export interface ProbeOutcome {
  ok: boolean;
  value?: unknown;
  name?: string;
  status?: number;
  code?: string;
  /** What `apiErrorMessage` shows for the failure. */
  shown?: string;
}

/** Writes "index.html" and "probe.js" (the client built against `apiBaseUrl`) into `outDir`. */
export async function buildProbe(outDir: string, apiBaseUrl: string): Promise<void> {
  await build({
    configFile: false,
    logLevel: "silent",
    define: { "import.meta.env.VITE_VINDRA_API_BASE_URL": JSON.stringify(apiBaseUrl) },
    build: {
      outDir,
      emptyOutDir: false,
      minify: false,
      modulePreload: { polyfill: false },
      rollupOptions: { input: ENTRY, output: { format: "es", entryFileNames: "probe.js", codeSplitting: false } },
    },
  });
  await writeFile(
    join(outDir, "index.html"),
    '<!doctype html>\n<html lang="pt-BR"><head><meta charset="utf-8"><title>probe</title>' +
      '<script type="module" src="/probe.js"></script></head><body></body></html>\n',
  );
}
