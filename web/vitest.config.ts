import { defineConfig } from "vitest/config";

export default defineConfig({
  test: {
    name: "web",
    environment: "node",
    include: ["src/**/*.test.{ts,tsx}", "test/**/*.test.ts"],
    // Some cases load catalogs and features on demand, which a busy machine
    // compiles slowly; a hang still fails.
    testTimeout: 20_000,
  },
});
