import { execFile } from "node:child_process";
import { fileURLToPath } from "node:url";
import { promisify } from "node:util";
import { describe, expect, it } from "vitest";

// The bundler and the test runner strip types without checking them: a wrong call in a test or a helper runs
// (or is skipped) unnoticed. Each project is checked as its own `tsc -p` would.
const ROOT = fileURLToPath(new URL("..", import.meta.url));
const PROJECTS = [
  "packages/board",
  "packages/contract",
  "packages/i18n",
  "packages/session",
  "web",
  "devservice",
  "e2e",
  "scripts",
];

async function typeErrors(project: string): Promise<string> {
  try {
    await promisify(execFile)("node_modules/.bin/tsc", ["-p", project, "--noEmit", "--pretty", "false"], {
      cwd: ROOT,
      maxBuffer: 16 * 1024 * 1024,
    });
    return "";
  } catch (error) {
    const { stdout, stderr } = error as { stdout?: string; stderr?: string };
    return `${stdout ?? ""}${stderr ?? ""}`.trim() || String(error);
  }
}

describe("type checks", () => {
  // A whole program is checked at once; on two busy processors the largest takes about a minute.
  it.each(PROJECTS)("%s has no type error", { timeout: 600_000 }, async (project) => {
    expect(await typeErrors(project)).toBe("");
  });
});
