import { defineConfig } from "vitest/config";

export default defineConfig({
  test: {
    name: "session",
    environment: "node",
    // Errors of timers a file leaves behind are the file's (see the setup file).
    setupFiles: ["../../scripts/vitest-settle.ts"],
    include: ["src/**/*.test.ts", "test/**/*.test.ts"],
  },
});
