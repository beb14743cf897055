import { defineConfig } from "vitest/config";

export default defineConfig({
  test: {
    name: "scripts",
    environment: "node",
    // Errors of timers a file leaves behind are the file's (see the setup file).
    setupFiles: ["./vitest-settle.ts"],
    include: ["*.test.ts"],
  },
});
