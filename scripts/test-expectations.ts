// What a suite is expected to run, read from the tree rather than kept by hand: every source file under the
// suite's paths that defines cases, wherever it is and whatever it is called. A file renamed away from a
// runner's pattern, or a project whose include pattern matches nothing, then shows as expected but not run.
//
// A suite's expectation, as the run lists it: its kind, then the paths it covers (files or folders, relative
// to the repository), for GoogleTest optionally a filter first, in GoogleTest's own form:
//   vitest web packages scripts
//   gtest --filter=-AuthIntegrationTest.* shell/tests
// Folders named node_modules or fixtures (test files that go wrong on purpose, run by a test of their own),
// and hidden ones, are left out.
import { existsSync, readdirSync, readFileSync, statSync } from "node:fs";
import { dirname, join, relative, sep } from "node:path";

export interface ExpectedFile {
  /** The file, relative to the repository. */
  file: string;
  /** The Vitest project it belongs to: the folder of the nearest configuration above it. */
  project: string | undefined;
  /** For GoogleTest, its cases as "Suite.Name"; any one of them reported means the file ran. */
  cases: string[];
}

const SKIPPED_FOLDERS = new Set(["node_modules", "fixtures", "build", "dist"]);
const VITEST_SOURCE = /\.(?:[cm]?[jt]sx?)$/;
const GTEST_SOURCE = /\.(?:cc|cpp|cxx)$/;
/** A case or group of cases at the start of a statement: `it(`, `test.each(`, `describe.skip(`... */
const VITEST_CASE = /^\s*(?:it|test|describe)(?:\.\w+)*\s*\(/m;
const GTEST_CASE = /^\s*(?:TEST|TEST_F|TEST_P|TYPED_TEST|TYPED_TEST_P)\s*\(\s*(\w+)\s*,\s*(\w+)\s*\)/gm;

function sources(path: string, pattern: RegExp): string[] {
  if (!existsSync(path)) return [];
  if (!statSync(path).isDirectory()) return pattern.test(path) ? [path] : [];
  return readdirSync(path, { withFileTypes: true })
    .sort((a, b) => a.name.localeCompare(b.name))
    .flatMap((entry) => {
      if (entry.isDirectory() && (SKIPPED_FOLDERS.has(entry.name) || entry.name.startsWith("."))) return [];
      return sources(join(path, entry.name), pattern);
    });
}

/** The folder of the nearest Vitest configuration at or above the file's, within the repository. */
function projectOf(file: string, repository: string): string | undefined {
  for (let folder = dirname(file); folder.startsWith(repository); folder = dirname(folder)) {
    if (existsSync(join(folder, "vitest.config.ts"))) return relative(repository, folder) || ".";
    if (folder === dirname(folder)) break;
  }
  return undefined;
}

/** Whether a case name passes a GoogleTest filter: positive patterns, then "-" and negative ones, ":"-separated. */
export function passesGtestFilter(name: string, filter: string): boolean {
  const [positive = "", negative = ""] = filter.split("-", 2);
  const matches = (patterns: string) =>
    patterns
      .split(":")
      .filter(Boolean)
      .some((pattern) =>
        new RegExp(
          `^${pattern
            .replace(/[.+^${}()|[\]\\]/g, "\\$&")
            .replaceAll("*", ".*")
            .replaceAll("?", ".")}$`,
        ).test(name),
      );
  return (positive === "" || matches(positive)) && !matches(negative);
}

/** The sources a module imports by a relative path, as files. */
function importedSources(file: string, text: string): string[] {
  return [...text.matchAll(/\bfrom\s+["'](\.{1,2}\/[^"']+)["']/g)].flatMap((match) => {
    const base = join(dirname(file), match[1]!);
    return [base, ...[".ts", ".tsx", ".js", ".mts"].map((extension) => base + extension)].filter(
      (candidate) => VITEST_SOURCE.test(candidate) && existsSync(candidate),
    );
  });
}

export function expectedFiles(expectation: string, repository: string): ExpectedFile[] {
  const [kind, ...rest] = expectation.split(" ").filter(Boolean);
  const filter = rest.find((token) => token.startsWith("--filter="))?.slice("--filter=".length) ?? "";
  const paths = rest.filter((token) => !token.startsWith("--"));
  const relativeFile = (file: string) => relative(repository, file).split(sep).join("/");
  if (kind === "vitest") {
    const withCases = paths
      .flatMap((path) => sources(join(repository, path), VITEST_SOURCE))
      .map((file) => ({ file, text: readFileSync(file, "utf8") }))
      .filter(({ text }) => /from ["']vitest["']/.test(text) && VITEST_CASE.test(text));
    // Cases written once for several test files to run (a shared table) run through those files, not alone.
    const shared = new Set(withCases.flatMap(({ file, text }) => importedSources(file, text)));
    return withCases
      .filter(({ file }) => !shared.has(file))
      .map(({ file }) => ({ file: relativeFile(file), project: projectOf(file, repository), cases: [] }));
  }
  if (kind === "gtest") {
    return paths
      .flatMap((path) => sources(join(repository, path), GTEST_SOURCE))
      .map((file) => ({
        file: relativeFile(file),
        project: undefined,
        cases: [...readFileSync(file, "utf8").matchAll(GTEST_CASE)]
          .map((match) => `${match[1]}.${match[2]}`)
          .filter((name) => passesGtestFilter(name, filter)),
      }))
      .filter((expected) => expected.cases.length > 0);
  }
  throw new Error(`an expectation of an unknown kind: "${expectation}"`);
}

/** A GoogleTest case as its suite and name, without the prefix and index of a parameterized one. */
const plainCase = (name: string) => name.replace(/^\w+\/(?=\w+\.)/, "").replace(/\/\d+$/, "");

/**
 * One line for each expected file the suite did not run, naming it; a Vitest project none of whose files ran
 * is named once, as a whole. `reported` holds what the suite's results name: test files for Vitest, cases
 * for GoogleTest.
 */
export function missingFromRun(expected: readonly ExpectedFile[], reported: readonly string[]): string[] {
  const ranFiles = new Set(reported);
  const ranCases = new Set(reported.map(plainCase));
  const missing = expected.filter((entry) =>
    entry.cases.length ? !entry.cases.some((name) => ranCases.has(name)) : !ranFiles.has(entry.file),
  );
  const lines: string[] = [];
  const namedProjects = new Set<string>();
  for (const entry of missing) {
    const project = entry.project;
    const ofProject = expected.filter((other) => project !== undefined && other.project === project);
    if (project !== undefined && ofProject.every((other) => missing.includes(other))) {
      if (!namedProjects.has(project)) {
        namedProjects.add(project);
        lines.push(`project ${project} ran no case: none of its ${ofProject.length} test files ran`);
      }
    } else lines.push(`${entry.file} ran no case`);
  }
  return lines;
}
