import { defineConfig } from "vitest/config";
import { PATIENCE_MS } from "./src/processes.js";

// The program and its desktop are heavy: one test file at a time (the full run starts several runs side by
// side, each in its own network namespace). A case or hook makes several waits, each allowed the patience.
export default defineConfig({
  test: {
    // Errors of timers a file leaves behind are the file's (see the setup file).
    setupFiles: ["../scripts/vitest-settle.ts"],
    include: ["tests/**/*.test.ts"],
    testTimeout: 5 * PATIENCE_MS,
    hookTimeout: 5 * PATIENCE_MS,
    fileParallelism: false,
    expect: { poll: { timeout: PATIENCE_MS } },
  },
});
