import { defineConfig } from "vitest/config";
import { PATIENCE_MS } from "./src/processes.js";

// The program and its desktop are heavy: one test file at a time.
export default defineConfig({
  test: {
    include: ["tests/**/*.test.ts"],
    testTimeout: 120_000,
    hookTimeout: 120_000,
    fileParallelism: false,
    expect: { poll: { timeout: PATIENCE_MS } },
  },
});
