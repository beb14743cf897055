import { defineConfig } from "vitest/config";

// The web client's suites; the development service keeps its own.
export default defineConfig({
  test: {
    projects: ["web/vitest.config.ts", "packages/contract/vitest.config.ts", "packages/i18n/vitest.config.ts", "packages/board/vitest.config.ts"],
  },
});
