// The content-security policy the program serves its pages with, for pages a test serves itself.
import { createHash } from "node:crypto";
import { readFileSync } from "node:fs";
import { fileURLToPath } from "node:url";

const APP_MANIFEST = fileURLToPath(new URL("../../manifest/app.json", import.meta.url));

interface AppManifest {
  securityPolicy: [string, string[]][];
}

/** The base64 SHA-256 source of every inline script of an HTML page. */
export function inlineScriptHashes(html: string): string[] {
  return [...html.matchAll(/<script(?![^>]*\bsrc=)[^>]*>([\s\S]*?)<\/script>/gi)].map(
    ([, body = ""]) => `'sha256-${createHash("sha256").update(body).digest("base64")}'`,
  );
}

/**
 * The manifest's directives with the workspace service and the identity provider at `serviceOrigin`, and
 * scripts from the page's own origin plus the page's inline scripts, as the program builds it.
 */
export function contentSecurityPolicy(serviceOrigin: string, html: string): string {
  const manifest = JSON.parse(readFileSync(APP_MANIFEST, "utf8")) as AppManifest;
  const socketOrigin = serviceOrigin.replace(/^http/, "ws");
  const substitute = (source: string) =>
    source
      .replaceAll("${serviceHttpOrigin}", serviceOrigin)
      .replaceAll("${serviceSocketOrigin}", socketOrigin)
      .replaceAll("${issuerHttpOrigin}", serviceOrigin);
  const directives = manifest.securityPolicy.map(([name, sources]) => [name, ...sources.map(substitute)].join(" "));
  directives.push(["script-src", "'self'", ...inlineScriptHashes(html)].join(" "));
  return directives.join("; ");
}
