/* Semantic versions and the ranges a library names the board versions it works with. */

/** The board's own format version, against which a library's compatibility range is checked. */
export const BOARD_LIBRARY_HOST_VERSION = "0.1.0";

const IDENTIFIER = String.raw`(?:0|[1-9]\d*|\d*[a-zA-Z-][0-9a-zA-Z-]*)`;
const PRE_RELEASE = String.raw`(?:-(${IDENTIFIER}(?:\.${IDENTIFIER})*))?`;
const BUILD = String.raw`(?:\+[0-9a-zA-Z-]+(?:\.[0-9a-zA-Z-]+)*)?`;
const NUMBER = String.raw`(0|[1-9]\d*)`;

/** major.minor.patch without leading zeros, with optional pre-release and build parts. */
export const SEMVER_PATTERN = new RegExp(String.raw`^${NUMBER}\.${NUMBER}\.${NUMBER}${PRE_RELEASE}${BUILD}$`);
const LOOSE = new RegExp(String.raw`^(\d+)(?:\.(\d+)(?:\.(\d+))?)?(?:-([0-9A-Za-z-]+(?:\.[0-9A-Za-z-]+)*))?${BUILD}$`);

export const isSemver = (text: string): boolean => SEMVER_PATTERN.test(text);

interface Version {
  major: number;
  minor: number;
  patch: number;
  pre: string[];
}

function fromMatch(match: RegExpExecArray): Version {
  return {
    major: Number(match[1]),
    minor: Number(match[2] ?? 0),
    patch: Number(match[3] ?? 0),
    pre: match[4] ? match[4].split(".") : [],
  };
}

function readLoose(text: string): Version | null {
  const match = LOOSE.exec(text);
  return match ? fromMatch(match) : null;
}

function readVersion(text: string): Version | null {
  const strict = SEMVER_PATTERN.exec(text);
  return strict ? fromMatch(strict) : readLoose(text);
}

const NUMERIC = /^\d+$/;

function compareIdentifiers(a: string, b: string): number {
  const aNumeric = NUMERIC.test(a);
  const bNumeric = NUMERIC.test(b);
  if (aNumeric && bNumeric) return Number(a) - Number(b);
  if (aNumeric !== bNumeric) return aNumeric ? -1 : 1;
  return a < b ? -1 : a > b ? 1 : 0;
}

function compare(a: Version, b: Version): number {
  const numbers = a.major - b.major || a.minor - b.minor || a.patch - b.patch;
  if (numbers !== 0) return numbers;
  // A release ranks above its pre-releases.
  if (a.pre.length === 0 || b.pre.length === 0) return b.pre.length - a.pre.length;
  for (let i = 0; i < Math.max(a.pre.length, b.pre.length); i++) {
    const left = a.pre[i];
    const right = b.pre[i];
    if (left === undefined) return -1;
    if (right === undefined) return 1;
    const order = compareIdentifiers(left, right);
    if (order !== 0) return order;
  }
  return 0;
}

const release = (major: number, minor: number, patch: number): Version => ({ major, minor, patch, pre: [] });

const OPERATOR = /^(>=|<=|>|<|=|\^|~)?(.*)$/;

function holds(part: string, version: Version): boolean {
  const [, operator = "=", written = ""] = OPERATOR.exec(part) ?? [];
  const bound = readLoose(written);
  if (!bound) return false;
  const order = compare(version, bound);
  switch (operator) {
    case ">=":
      return order >= 0;
    case "<=":
      return order <= 0;
    case ">":
      return order > 0;
    case "<":
      return order < 0;
    case "^": {
      const ceiling =
        bound.major > 0
          ? release(bound.major + 1, 0, 0)
          : bound.minor > 0
            ? release(0, bound.minor + 1, 0)
            : release(0, 0, bound.patch + 1);
      return order >= 0 && compare(version, ceiling) < 0;
    }
    case "~": {
      const ceiling = written.includes(".") ? release(bound.major, bound.minor + 1, 0) : release(bound.major + 1, 0, 0);
      return order >= 0 && compare(version, ceiling) < 0;
    }
    default:
      return order === 0;
  }
}

/**
 * Whether a version lies in a range: parts separated by blanks, all of which must hold (no "||"), each an optional
 * operator and a version; a missing or blank range, "*" and "x" admit anything.
 */
export function satisfiesVersionRange(range: string | null | undefined, version: string): boolean {
  const text = (range ?? "").trim();
  if (text === "" || text === "*" || text.toLowerCase() === "x") return true;
  const parsed = readVersion(version.trim());
  if (!parsed) return false;
  const parts = text.replace(/(>=|<=|>|<|=|\^|~)\s+/g, "$1").split(/\s+/);
  return parts.every((part) => holds(part, parsed));
}
