import { HttpError } from "../http.js";
import { routePath, type Route, type RequestContext } from "../router.js";
import { findDocument, requireEditor, workspaceAccess, type Access } from "./access.js";
import {
  PAGE_CONTENT_LIMITS,
  restorePageContentVersionInputSchema,
  savePageContentInputSchema,
  savePageProjectionInputSchema,
  type PageContentPayload,
} from "./contract.js";
import { isoNow, type Deps } from "./deps.js";
import { notifyBodyMentions } from "./mentions.js";
import { ok, readInput } from "./request.js";
import type { PageHistory } from "./page-history.js";
import type { PageBody, PageState, StoredDocument } from "./store.js";
import { pageContent, pageVersionDetail, pageVersionEntry } from "./views.js";

const pageTarget = (document: StoredDocument) => ({ documentId: document.id, source: "page-body" as const, recordId: null });

function conflict(): HttpError {
  return new HttpError(409, "PAGE_CONTENT_CONFLICT", "O conteúdo da página mudou desde a revisão informada.");
}

export function pageRoutes(deps: Deps, history: PageHistory): Route[] {
  const { store } = deps;

  function pageOf(ctx: RequestContext): { access: Access; document: StoredDocument; page: PageState } {
    const access = workspaceAccess(store, deps.bearers.user(ctx), ctx.params.ws ?? "");
    const document = findDocument(store, access, ctx.params.doc ?? "");
    const page = store.pages.get(document.id);
    if (document.kind !== "page" || page === undefined) throw new HttpError(404, "NOT_FOUND", "Este documento não é uma página.");
    return { access, document, page };
  }

  /** A payload is stored only for its own document and lineage, and within the size limits. */
  function checkPayload(document: StoredDocument, payload: PageContentPayload): PageBody {
    if (payload.documentId.toLowerCase() !== document.id || payload.generation !== document.generation) {
      throw new HttpError(400, "INVALID_CONTENT", "O conteúdo não pertence a este documento ou geração.");
    }
    const json = payload.json ?? null;
    if (
      Buffer.byteLength(payload.html) > PAGE_CONTENT_LIMITS.htmlBytes ||
      (json !== null && Buffer.byteLength(JSON.stringify(json)) > PAGE_CONTENT_LIMITS.jsonBytes)
    ) {
      throw new HttpError(413, "CONTENT_TOO_LARGE", "O conteúdo excede o tamanho máximo.");
    }
    return { schemaVersion: payload.schemaVersion, html: payload.html, json };
  }

  return [
    {
      method: "GET",
      path: routePath("pageContent"),
      handler: (ctx) => {
        const { document, page } = pageOf(ctx);
        ok(ctx, pageContent(document, page));
      },
    },
    {
      method: "PUT",
      path: routePath("pageContent"),
      handler: async (ctx) => {
        const { access, document, page } = pageOf(ctx);
        requireEditor(access);
        const input = await readInput(ctx, savePageContentInputSchema, PAGE_CONTENT_LIMITS.requestBytes);
        const body = checkPayload(document, input.payload);
        if (input.baseRevision !== page.revision) throw conflict();
        notifyBodyMentions(store, access, pageTarget(document), page, body, isoNow(deps));
        ok(ctx, pageContent(document, history.save(access.user.sub, document, page, body)));
      },
    },
    {
      method: "PUT",
      path: routePath("pageProjection"),
      handler: async (ctx) => {
        const { access, document, page } = pageOf(ctx);
        requireEditor(access);
        const input = await readInput(ctx, savePageProjectionInputSchema, PAGE_CONTENT_LIMITS.requestBytes);
        const body = checkPayload(document, input.payload);
        ok(ctx, pageContent(document, history.project(access.user.sub, document, page, body, input.keepVersion === true)));
      },
    },
    {
      method: "GET",
      path: routePath("pageVersions"),
      handler: (ctx) => {
        const { document, page } = pageOf(ctx);
        ok(ctx, { currentRevision: page.revision, versions: history.versionsOf(document.id).map(pageVersionEntry) });
      },
    },
    {
      method: "GET",
      path: routePath("pageVersion"),
      handler: (ctx) => {
        const { document } = pageOf(ctx);
        const version = history.version(document.id, ctx.params.version ?? "");
        if (version === undefined) throw new HttpError(404, "NOT_FOUND", "Versão não encontrada.");
        ok(ctx, pageVersionDetail(version));
      },
    },
    {
      method: "POST",
      path: routePath("pageVersionRestore"),
      handler: async (ctx) => {
        const { access, document, page } = pageOf(ctx);
        requireEditor(access);
        const input = await readInput(ctx, restorePageContentVersionInputSchema);
        const version = history.version(document.id, ctx.params.version ?? "");
        if (version === undefined) throw new HttpError(404, "NOT_FOUND", "Versão não encontrada.");
        if (input.baseRevision !== page.revision) throw conflict();
        const restored = { schemaVersion: version.schemaVersion, html: version.html, json: version.json };
        notifyBodyMentions(store, access, pageTarget(document), page, restored, isoNow(deps));
        ok(ctx, pageContent(document, history.save(access.user.sub, document, page, restored)));
      },
    },
  ];
}
