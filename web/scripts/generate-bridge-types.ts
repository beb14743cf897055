// Writes src/desktop/bridge-types.generated.ts from the bridge's one declaration (manifest/bridge.json): the
// arguments and answer of every native command, and the payload of every native event, as the wrappers of
// src/desktop/bridge.ts are typed. Run by the web build before type-checking; rewrites the file only when
// its text changes.
import { readFileSync, writeFileSync } from "node:fs";
import { fileURLToPath } from "node:url";

interface Declared {
  name: string;
  args: Record<string, string>;
  answer: string;
}

interface Declaration {
  commands: Declared[];
  builtins: Declared[];
  events: { name: string; payload: string }[];
}

const ARGUMENT_TYPES: Record<string, { type: string; optional: boolean }> = {
  string: { type: "string", optional: false },
  boolean: { type: "boolean", optional: false },
  "string?": { type: "string | null", optional: true },
  "json?": { type: "unknown", optional: true },
};

/** The records an answer or a payload may name, all from the wrappers' record checks. */
const RECORDS = ["AuthSession", "DesktopSettings", "DownloadResult", "InputMark", "OpenDocumentTarget", "UpdateInfo"];

function argumentsType(command: Declared): string {
  const members = Object.entries(command.args).map(([key, declared]) => {
    const known = ARGUMENT_TYPES[declared];
    if (known === undefined) throw new Error(`${command.name}: unknown argument type ${declared}`);
    return `${key}${known.optional ? "?" : ""}: ${known.type}`;
  });
  return members.length === 0 ? "Record<string, never>" : `{ ${members.join("; ")} }`;
}

export function bridgeTypes(declaration: Declaration): string {
  const commands = [...declaration.commands, ...declaration.builtins]
    .map((command) => `  ${JSON.stringify(command.name)}: { args: ${argumentsType(command)}; answer: ${command.answer} };`)
    .join("\n");
  const events = declaration.events.map((event) => `  ${JSON.stringify(event.name)}: ${event.payload};`).join("\n");
  return `// Generated from manifest/bridge.json by web/scripts/generate-bridge-types.ts. Do not edit.
import type { ${RECORDS.join(", ")} } from "./records";

/** Every command a page may call: the program's own and the shell's built-in ones. */
export interface NativeCommands {
${commands}
}

/** Every event the native side sends, with its payload. */
export interface NativeEvents {
${events}
}
`;
}

const declarationPath = fileURLToPath(new URL("../../manifest/bridge.json", import.meta.url));
const outputPath = fileURLToPath(new URL("../src/desktop/bridge-types.generated.ts", import.meta.url));
const text = bridgeTypes(JSON.parse(readFileSync(declarationPath, "utf8")) as Declaration);
let existing = "";
try {
  existing = readFileSync(outputPath, "utf8");
} catch {
  // Not written yet.
}
if (existing !== text) writeFileSync(outputPath, text);
