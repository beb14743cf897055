// A small static server for the web client's files, answering each page with the program's policy.
import { once } from "node:events";
import { readFile, readdir, stat } from "node:fs/promises";
import { createServer, type Server } from "node:http";
import type { AddressInfo } from "node:net";
import { extname, join, normalize, sep } from "node:path";
import { fileURLToPath } from "node:url";
import { contentSecurityPolicy } from "./browser-policy.js";

const TYPES: Record<string, string> = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript; charset=utf-8",
  ".css": "text/css; charset=utf-8",
  ".json": "application/json",
  ".svg": "image/svg+xml",
  ".png": "image/png",
  ".woff2": "font/woff2",
  ".txt": "text/plain; charset=utf-8",
};

/** The built web client (`make build`), as the program embeds it; VINDRA_WEB_DIST names another build (A/B runs). */
export const WEB_DIST = process.env.VINDRA_WEB_DIST ?? fileURLToPath(new URL("../../web/dist", import.meta.url));

/** The workspace service address the client is built with. */
const BUILT_API_BASE = "http://127.0.0.1:5000/api";

export interface StaticSite {
  readonly origin: string;
  close(): Promise<void>;
}

/** Where a test build of the program serves a test's own pages (VINDRA_AUTOMATION_PAGES). */
export const TEST_PAGES_PREFIX = "/__automation/";

/**
 * Serves the files under `roots` (the first that holds a path wins) on a free loopback port. Paths without a
 * file fall back to "index.html", as the program's embedded content does for routes; with `testPages`, paths
 * under TEST_PAGES_PREFIX are that folder's files, as in a test build of the program. `scripts` may change the
 * text of each script served.
 */
export async function serveStatic(
  roots: readonly string[],
  serviceOrigin: string,
  testPages?: string,
  scripts: (text: string) => string = (text) => text,
): Promise<StaticSite> {
  async function inside(root: string, path: string): Promise<string | null> {
    const file = normalize(join(root, path));
    if (!file.startsWith(root.endsWith(sep) ? root : root + sep)) return null;
    const info = await stat(file).catch(() => null);
    return info?.isFile() ? file : null;
  }
  async function resolve(path: string): Promise<string | null> {
    for (const root of roots) {
      const file = await inside(root, path);
      if (file) return file;
    }
    return null;
  }

  const server: Server = createServer((req, res) => {
    void (async () => {
      let path: string;
      try {
        path = decodeURIComponent(new URL(req.url ?? "/", "http://site").pathname);
      } catch {
        res.writeHead(400).end();
        return;
      }
      const file =
        testPages && path.startsWith(TEST_PAGES_PREFIX)
          ? await inside(testPages, path.slice(TEST_PAGES_PREFIX.length))
          : ((await resolve(path === "/" ? "/index.html" : path)) ?? (await resolve("/index.html")));
      if (file === null) {
        res.writeHead(404).end();
        return;
      }
      const read = await readFile(file);
      const body = extname(file) === ".js" ? Buffer.from(scripts(read.toString("utf8"))) : read;
      const type = TYPES[extname(file)] ?? "application/octet-stream";
      const headers: Record<string, string> = { "content-type": type, "cache-control": "no-store" };
      if (extname(file) === ".html")
        headers["content-security-policy"] = contentSecurityPolicy(serviceOrigin, body.toString("utf8"));
      res.writeHead(200, headers).end(body);
    })().catch(() => res.writeHead(500).end());
  });
  server.listen(0, "127.0.0.1");
  await once(server, "listening");
  const { port } = server.address() as AddressInfo;
  return {
    origin: `http://127.0.0.1:${port}`,
    close: () =>
      new Promise<void>((done) => {
        server.close(() => done());
        server.closeAllConnections();
      }),
  };
}

/**
 * The built client, talking to the service at `serviceOrigin`: built once for the whole run, its scripts
 * served with the service address it was built with replaced.
 */
export async function serveBuiltClient(serviceOrigin: string): Promise<StaticSite> {
  const assets = join(WEB_DIST, "assets");
  const scripts = (await readdir(assets).catch(() => [])).filter((name) => name.endsWith(".js"));
  const texts = await Promise.all(scripts.map((name) => readFile(join(assets, name), "utf8")));
  if (!texts.some((text) => text.includes(BUILT_API_BASE))) {
    throw new Error(`${WEB_DIST} holds no client built for ${BUILT_API_BASE}: run make build`);
  }
  return serveStatic([WEB_DIST], serviceOrigin, undefined, (text) => text.replaceAll(BUILT_API_BASE, `${serviceOrigin}/api`));
}
