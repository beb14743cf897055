import { defineConfig } from "vitest/config";

export default defineConfig({
  test: {
    // Errors of timers a file leaves behind are the file's (see the setup file).
    setupFiles: ["../scripts/vitest-settle.ts"],
    include: ["test/**/*.test.ts"],
    // Each case talks to a real server over loopback; a busy machine answers
    // slowly, and a hang still fails.
    testTimeout: 20_000,
  },
});
