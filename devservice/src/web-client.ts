import { createHash } from "node:crypto";
import { readdirSync, readFileSync } from "node:fs";
import { extname, join, relative, sep } from "node:path";
import { fileURLToPath } from "node:url";
import { sendBody } from "./http.js";
import type { Route, ServiceModule } from "./router.js";

/*
 * The built web client's pages that people outside the program open in their own browser: a published
 * document's public link ("/p/<token>", the address the client copies) and the terms and privacy pages, with
 * the files those pages load. Each page is the client's main page under the same content-security policy the
 * program serves its pages with; every other path stays the service's own.
 */

const APP_MANIFEST = fileURLToPath(new URL("../../manifest/app.json", import.meta.url));

/** Routes of the client that need no session; each answers the main page, whose router shows it. */
export const PUBLIC_PAGE_PATHS = ["/p/{token}", "/termos", "/privacidade"] as const;

const TYPES: Readonly<Record<string, string>> = {
  ".js": "text/javascript; charset=utf-8",
  ".css": "text/css; charset=utf-8",
  ".json": "application/json",
  ".svg": "image/svg+xml",
  ".png": "image/png",
  ".webp": "image/webp",
  ".ico": "image/x-icon",
  ".woff2": "font/woff2",
  ".txt": "text/plain; charset=utf-8",
};

interface AppManifest {
  securityPolicy: [string, string[]][];
}

const sha256Source = (text: string | Buffer) => `'sha256-${createHash("sha256").update(text).digest("base64")}'`;

/** The hash source of every inline script of a page, in page order. */
export function inlineScriptHashes(html: string): string[] {
  return [...html.matchAll(/<script(?![^>]*\bsrc=)[^>]*>([\s\S]*?)<\/script>/gi)].map(([, body = ""]) => sha256Source(body));
}

/**
 * The program's policy for a page: the manifest's directives with the workspace service and the identity
 * provider at `serviceOrigin`, and a script-src of 'self', the given script files' hashes and the page's own
 * inline scripts.
 */
export function pagePolicy(serviceOrigin: string, html: string, scriptFileHashes: readonly string[] = []): string {
  const manifest = JSON.parse(readFileSync(APP_MANIFEST, "utf8")) as AppManifest;
  const socketOrigin = serviceOrigin.replace(/^http/, "ws");
  const substitute = (source: string) =>
    source
      .replaceAll("${serviceHttpOrigin}", serviceOrigin)
      .replaceAll("${serviceSocketOrigin}", socketOrigin)
      .replaceAll("${issuerHttpOrigin}", serviceOrigin);
  const directives = manifest.securityPolicy.map(([name, sources]) => [name, ...sources.map(substitute)].join(" "));
  directives.push(["script-src", "'self'", ...scriptFileHashes, ...inlineScriptHashes(html)].join(" "));
  return directives.join("; ");
}

function filesUnder(root: string): string[] {
  return readdirSync(root, { recursive: true, withFileTypes: true })
    .filter((entry) => entry.isFile())
    .map((entry) => join(entry.parentPath, entry.name));
}

/**
 * Serves the client built into `root` (web/dist). The files are read once, at start: a build made while the
 * service runs is served after a restart.
 */
export function createWebClientModule(root: string, serviceOrigin: string): ServiceModule {
  let page: string;
  try {
    page = readFileSync(join(root, "index.html"), "utf8");
  } catch {
    throw new Error(`no built web client in ${root} (make build makes it)`);
  }
  // Only what the pages load: other pages and the build's own manifest stay out.
  const files = filesUnder(root)
    .map((file) => ({ file, type: TYPES[extname(file)] }))
    .filter((entry): entry is { file: string; type: string } => entry.type !== undefined && !entry.file.includes(`${sep}.`));
  const scriptHashes = files
    .filter(({ type }) => type.startsWith("text/javascript"))
    .map(({ file }) => sha256Source(readFileSync(file)));
  const pageHeaders = { "content-security-policy": pagePolicy(serviceOrigin, page, scriptHashes), "cache-control": "no-store" };

  const routes: Route[] = PUBLIC_PAGE_PATHS.map((path) => ({
    method: "GET",
    path,
    handler: ({ res }) => sendBody(res, 200, "text/html; charset=utf-8", page, pageHeaders),
  }));
  for (const { file, type } of files) {
    const path = `/${relative(root, file).split(sep).map(encodeURIComponent).join("/")}`;
    const body = readFileSync(file);
    // Hashed script and style names never change their content; the others may with the next build.
    const caching = path.startsWith("/assets/") ? "public, max-age=31536000, immutable" : "no-cache";
    routes.push({
      method: "GET",
      path,
      handler: ({ res }) => {
        res.writeHead(200, { "content-type": type, "content-length": body.length, "cache-control": caching });
        res.end(body);
      },
    });
  }
  return { routes };
}
