import { defineConfig } from "vitest/config";

// The web client's suites and the test run's own scripts; the development
// service and the end-to-end tests keep their own.
export default defineConfig({
  test: {
    projects: [
      "web/vitest.config.ts",
      "packages/contract/vitest.config.ts",
      "packages/i18n/vitest.config.ts",
      "packages/session/vitest.config.ts",
      "packages/board/vitest.config.ts",
      "scripts/vitest.config.ts",
    ],
  },
});
