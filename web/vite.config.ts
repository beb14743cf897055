import { fileURLToPath } from "node:url";
import tailwindcss from "@tailwindcss/vite";
import react from "@vitejs/plugin-react";
import { defineConfig } from "vite";
import { inlineStartupScript } from "./vite-plugins/inline-startup.ts";

const here = (path: string) => fileURLToPath(new URL(path, import.meta.url));

export default defineConfig({
  root: here("."),
  plugins: [inlineStartupScript(here("src/startup/inline-startup.js")), react(), tailwindcss()],
  server: { port: 4005, strictPort: true },
  build: {
    outDir: here("dist"),
    emptyOutDir: true,
    manifest: true,
    // No module is preloaded: the program's web view does not reuse a preloaded module and fetched every one of
    // them twice, once by the preload and once by the import. Without a preload polyfill, too, every inline
    // script stays the hashed start-up script.
    modulePreload: false,
    // Fonts and images stay files of their own instead of data: addresses inside the style sheets.
    assetsInlineLimit: 0,
    rollupOptions: {
      input: {
        index: here("index.html"),
        "desktop-search": here("desktop-search.html"),
        "sticky-note": here("sticky-note.html"),
      },
      output: {
        // The sticky note's texts stay a chunk of their own: merged into the key catalogs that take them in,
        // every note would load all of those.
        manualChunks: (id) => (id.endsWith("/packages/i18n/src/keys/sticky-note.ts") ? "sticky-note-texts" : undefined),
      },
    },
  },
});
