import { createHash, randomUUID } from "node:crypto";
import { HttpError, mediaType, readBody } from "../http.js";
import { resourcePath, routePath, type RequestContext, type Route } from "../router.js";
import { canSee, findDocument, requireDocumentEdit, requireEditor, workspaceAccess, type Access } from "./access.js";
import { ASSET_MIME_ALLOWLIST, createAssetIntentInputSchema } from "./contract.js";
import { isoNow, type Deps } from "./deps.js";
import { ok, readInput } from "./request.js";
import type { StoredAsset, WorkspaceStore } from "./store.js";

/** The largest asset the service takes; the client never sends more than its own 10 MB input limit. */
export const ASSET_MAX_BYTES = 10 * 1024 * 1024;
/** How long an intent waits for its bytes. */
export const ASSET_INTENT_SECONDS = 900;

const UUID = /^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$/;
export const assetNotFound = () => new HttpError(404, "ASSET_NOT_FOUND", "Arquivo não encontrado.");
const allowedMime = (mime: string): boolean => (ASSET_MIME_ALLOWLIST as readonly string[]).includes(mime);

/** The record as the service answers it: never the bytes. */
export function assetRecord(asset: StoredAsset) {
  return {
    id: asset.id,
    workspaceId: asset.workspaceId,
    documentId: asset.documentId,
    mime: asset.mime,
    size: asset.size,
    checksum: asset.checksum,
    status: asset.status,
    createdBy: asset.createdBy,
    createdAt: asset.createdAt,
  };
}

/** A ready asset's bytes with their type, never sniffed and sandboxed; 404 while it has none. */
export function sendAsset(ctx: RequestContext, store: WorkspaceStore, asset: StoredAsset, cacheControl: string): void {
  const bytes = asset.status === "ready" ? store.assetContents.get(asset.id) : undefined;
  if (bytes === undefined) throw assetNotFound();
  ctx.res.writeHead(200, {
    "content-type": asset.mime,
    "content-length": bytes.length,
    "cache-control": cacheControl,
    "x-content-type-options": "nosniff",
    "content-security-policy": "default-src 'none'; sandbox",
  });
  ctx.res.end(bytes);
}

/**
 * Workspace assets: an intent (type, size and checksum checked), then the bytes, then the content to anyone
 * who may see the document the asset belongs to. The thumbnail is the content itself here.
 */
export function assetRoutes(deps: Deps): Route[] {
  const { store } = deps;

  function assetOf(ctx: RequestContext): { access: Access; asset: StoredAsset } {
    const access = workspaceAccess(store, deps.bearers.user(ctx), ctx.params.ws ?? "");
    const id = (ctx.params.asset ?? "").toLowerCase();
    const asset = UUID.test(id) ? store.assets.get(id) : undefined;
    if (asset === undefined || asset.workspaceId !== access.workspace.id) throw assetNotFound();
    if (asset.documentId !== null) {
      const document = store.documents.get(asset.documentId);
      if (document === undefined || document.workspaceId !== access.workspace.id || !canSee(access, document))
        throw assetNotFound();
    }
    return { access, asset };
  }

  const expired = (asset: StoredAsset) =>
    asset.status === "pending" && deps.now() - Date.parse(asset.createdAt) > ASSET_INTENT_SECONDS * 1000;

  const serve = (ctx: RequestContext) => sendAsset(ctx, store, assetOf(ctx).asset, "private, max-age=3600");

  return [
    {
      method: "POST",
      path: routePath("assetIntent"),
      handler: async (ctx) => {
        const access = workspaceAccess(store, deps.bearers.user(ctx), ctx.params.ws ?? "");
        requireEditor(access);
        const input = await readInput(ctx, createAssetIntentInputSchema);
        const mime = input.mime.toLowerCase();
        if (!allowedMime(mime)) throw new HttpError(400, "INVALID_INPUT", "Tipo de arquivo não permitido.");
        if (input.size > ASSET_MAX_BYTES) throw new HttpError(413, "PAYLOAD_TOO_LARGE", "O arquivo é grande demais.");
        let documentId: string | null = null;
        if (input.documentId !== undefined) {
          const document = findDocument(store, access, input.documentId);
          requireDocumentEdit(access, document);
          documentId = document.id;
        }
        const asset: StoredAsset = {
          id: randomUUID(),
          workspaceId: access.workspace.id,
          documentId,
          mime,
          size: input.size,
          checksum: input.checksumSha256?.toLowerCase() ?? null,
          status: "pending",
          createdBy: access.user.sub,
          createdAt: isoNow(deps),
        };
        store.assets.put(asset);
        ok(
          ctx,
          {
            ...assetRecord(asset),
            uploadUrl: resourcePath("assetContent", { ws: asset.workspaceId, asset: asset.id }),
            expiresInSeconds: ASSET_INTENT_SECONDS,
          },
          201,
        );
      },
    },
    {
      method: "PUT",
      path: routePath("assetContent"),
      handler: async (ctx) => {
        const { access, asset } = assetOf(ctx);
        if (asset.createdBy !== access.user.sub) throw assetNotFound();
        if (expired(asset)) {
          store.assets.put({ ...asset, status: "expired" });
          throw new HttpError(410, "ASSET_EXPIRED", "O envio deste arquivo expirou.");
        }
        if (asset.status !== "pending") throw new HttpError(409, "VERSION_CONFLICT", "Este arquivo já foi enviado.");
        if (mediaType(ctx.req) !== asset.mime) throw new HttpError(400, "INVALID_INPUT", "O tipo enviado difere do anunciado.");
        const bytes = await readBody(ctx.req, asset.size);
        if (bytes.length !== asset.size) throw new HttpError(400, "INVALID_INPUT", "O tamanho enviado difere do anunciado.");
        if (asset.checksum !== null && createHash("sha256").update(bytes).digest("hex") !== asset.checksum) {
          throw new HttpError(400, "INVALID_INPUT", "A soma de verificação não confere.");
        }
        store.assetContents.set(asset.id, bytes);
        ok(ctx, assetRecord(store.assets.put({ ...asset, status: "ready" })));
      },
    },
    { method: "GET", path: routePath("assetContent"), handler: serve },
    { method: "GET", path: routePath("assetThumbnail"), handler: serve },
  ];
}
