import { defineConfig } from "vitest/config";

export default defineConfig({
  test: {
    name: "web",
    environment: "node",
    // Errors of timers a file leaves behind are the file's (see the setup file).
    setupFiles: ["../scripts/vitest-settle.ts"],
    include: ["src/**/*.test.{ts,tsx}", "test/**/*.test.ts"],
    // Some cases load catalogs and features on demand, which a busy machine
    // compiles slowly; a hang still fails.
    testTimeout: 20_000,
  },
});
