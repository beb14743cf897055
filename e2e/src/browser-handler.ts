// A default web browser for one private desktop: a small script registered in the desktop's own XDG folders
// as the handler of http and https addresses. It follows the address like a browser would, redirects
// included, so an identity provider's answer reaches the program's loopback listener.
import { mkdirSync, readFileSync, writeFileSync } from "node:fs";
import { join } from "node:path";

export interface TestBrowser {
  /** The addresses the desktop asked the browser to open, in order. */
  opened(): string[];
}

function folderOf(env: NodeJS.ProcessEnv, name: "XDG_CONFIG_HOME" | "XDG_DATA_HOME"): string {
  const folder = env[name];
  if (!folder) throw new Error(`the desktop session has no ${name}`);
  return folder;
}

export function registerTestBrowser(env: NodeJS.ProcessEnv, folder: string): TestBrowser {
  mkdirSync(folder, { recursive: true });
  const log = join(folder, "opened.txt");
  const script = join(folder, "test-browser");
  writeFileSync(log, "");
  writeFileSync(
    script,
    [
      "#!/bin/sh",
      `printf '%s\\n' "$1" >> '${log}'`,
      `exec curl --silent --show-error --location --max-redirs 5 --max-time 60 --output /dev/null "$1" 2>> '${join(folder, "curl.log")}'`,
      "",
    ].join("\n"),
    { mode: 0o755 },
  );
  const applications = join(folderOf(env, "XDG_DATA_HOME"), "applications");
  mkdirSync(applications, { recursive: true });
  writeFileSync(
    join(applications, "vindra-test-browser.desktop"),
    [
      "[Desktop Entry]",
      "Type=Application",
      "Name=Test browser",
      `Exec=${script} %u`,
      "MimeType=x-scheme-handler/http;x-scheme-handler/https;",
      "NoDisplay=true",
      "",
    ].join("\n"),
  );
  const config = folderOf(env, "XDG_CONFIG_HOME");
  mkdirSync(config, { recursive: true });
  writeFileSync(
    join(config, "mimeapps.list"),
    [
      "[Default Applications]",
      "x-scheme-handler/http=vindra-test-browser.desktop",
      "x-scheme-handler/https=vindra-test-browser.desktop",
      "",
    ].join("\n"),
  );
  return { opened: () => readFileSync(log, "utf8").split("\n").filter(Boolean) };
}
