// The web and package unit test files whose results may depend on the clock's time zone: those that build,
// read or format dates and times. The full run runs them once more in a zone far from UTC; the others
// cannot tell the difference. Prints one path per line.
import { readdirSync, readFileSync } from "node:fs";
import { join, relative } from "node:path";
import { fileURLToPath } from "node:url";

/** Dates and times in a test's own text: the Date object, the formatters, date libraries, ISO dates. */
const ZONE_DEPENDENT =
  /\bnew Date\b|\bDate\.(?:now|parse|UTC)\b|toLocale(?:Date|Time)?String|\bDateTimeFormat\b|\bRelativeTimeFormat\b|date-fns|react-day-picker|setSystemTime|\btimeZone\b|\b\d{4}-\d{2}-\d{2}(?:T\d{2}:\d{2})?\b/;

export function dependsOnTimeZone(source: string): boolean {
  return ZONE_DEPENDENT.test(source);
}

const REPOSITORY = fileURLToPath(new URL("..", import.meta.url));
const ROOTS = ["web/src", "web/test", "packages"];

function testFiles(directory: string): string[] {
  let entries;
  try {
    entries = readdirSync(directory, { withFileTypes: true });
  } catch {
    return [];
  }
  return entries.flatMap((entry) => {
    if (entry.name === "node_modules") return [];
    const path = join(directory, entry.name);
    if (entry.isDirectory()) return testFiles(path);
    return /\.test\.tsx?$/.test(entry.name) ? [path] : [];
  });
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const files = ROOTS.flatMap((root) => testFiles(join(REPOSITORY, root)));
  for (const file of files.filter((path) => dependsOnTimeZone(readFileSync(path, "utf8")))) {
    console.log(relative(REPOSITORY, file));
  }
}
