import type { ServerResponse } from "node:http";
import { z } from "zod";
import { controlRoute } from "./controls.js";
import { HttpError, readBody } from "./http.js";
import { routePath, type Route, type ServiceModule } from "./router.js";

/**
 * The desktop update feed. Nothing is published at start, so the feed answers 204 (no update);
 * tests publish a release and upload its package through the controls.
 */

// A release build is one executable; this bounds what a test may hold in memory.
const PACKAGE_LIMIT = 256 * 1024 * 1024;

const packageSource = z.strictObject({ url: z.string().min(1), signature: z.string().min(1) });

/** The feed exactly as the desktop program reads it: per-target entries, or one top-level package. */
export const releaseSchema = z
  .strictObject({
    version: z.string().min(1),
    notes: z.string().nullable().default(null),
    pub_date: z.string().optional(),
    platforms: z.record(z.string().min(1), packageSource).optional(),
    url: z.string().min(1).optional(),
    signature: z.string().min(1).optional(),
  })
  .refine((release) => release.platforms !== undefined || (release.url !== undefined && release.signature !== undefined), {
    message: "Informe platforms, ou url e signature.",
  });

export type Release = z.output<typeof releaseSchema>;

function sendPackage(res: ServerResponse, bytes: Buffer): void {
  res.writeHead(200, {
    "content-type": "application/octet-stream",
    "content-length": bytes.length,
    "cache-control": "no-store",
  });
  res.end(bytes);
}

export function createUpdatesModule(): ServiceModule {
  let release: Release | null = null;
  const packages = new Map<string, Buffer>();

  const routes: Route[] = [
    {
      method: "GET",
      path: routePath("desktopUpdateManifest"),
      handler: ({ res }) => {
        if (release === null) {
          res.writeHead(204, { "cache-control": "no-store" });
          res.end();
          return;
        }
        const body = JSON.stringify(release);
        res.writeHead(200, {
          "content-type": "application/json; charset=utf-8",
          "content-length": Buffer.byteLength(body),
          "cache-control": "no-store",
        });
        res.end(body);
      },
    },
    {
      method: "GET",
      path: routePath("desktopUpdatePackage"),
      handler: ({ res, params }) => {
        const bytes = packages.get(params.name ?? "");
        if (bytes === undefined) throw new HttpError(404, "NOT_FOUND", "Pacote de atualização não encontrado.");
        sendPackage(res, bytes);
      },
    },
  ];

  const controls: Route[] = [
    controlRoute("/updates/release", releaseSchema, (input) => {
      release = input;
    }),
    {
      method: "PUT",
      path: "/updates/packages/{name}",
      handler: async ({ req, res, params }) => {
        const bytes = await readBody(req, PACKAGE_LIMIT);
        packages.set(params.name ?? "", bytes);
        res.writeHead(200, { "content-type": "application/json; charset=utf-8" });
        res.end(JSON.stringify({ ok: true, size: bytes.length }));
      },
    },
  ];

  return {
    routes,
    controls,
    reset: () => {
      release = null;
      packages.clear();
    },
  };
}
