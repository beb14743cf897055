import { randomUUID } from "node:crypto";
import { HttpError } from "../http.js";
import type { Route, RequestContext } from "../router.js";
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
import type { PageBody, PageState, StoredDocument } from "./store.js";
import { pageContent, pageVersionDetail, pageVersionEntry } from "./views.js";

const BASE = "/api/workspaces/{ws}/documents/{doc}/page-content";

function conflict(): HttpError {
  return new HttpError(409, "PAGE_CONTENT_CONFLICT", "O conteúdo da página mudou desde a revisão informada.");
}

export function pageRoutes(deps: Deps): Route[] {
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

  /** Every save is a new revision with its own version in the history. */
  function commit(access: Access, document: StoredDocument, page: PageState, body: PageBody): PageState {
    const at = isoNow(deps);
    const next: PageState = { ...body, revision: page.revision + 1, updatedAt: at, updatedBy: access.user.sub };
    store.pages.set(document.id, next);
    store.pageVersions.push({
      id: randomUUID(),
      documentId: document.id,
      revision: next.revision,
      generation: document.generation,
      ...body,
      createdAt: at,
      createdBy: access.user.sub,
    });
    document.updatedAt = at;
    notifyBodyMentions(store, access, { documentId: document.id, source: "page-body", recordId: null }, page, body, at);
    return next;
  }

  const versionsOf = (documentId: string) =>
    store.pageVersions.filter((v) => v.documentId === documentId).sort((a, b) => b.revision - a.revision);

  return [
    {
      method: "GET",
      path: BASE,
      handler: (ctx) => {
        const { document, page } = pageOf(ctx);
        ok(ctx, pageContent(document, page));
      },
    },
    {
      method: "PUT",
      path: BASE,
      handler: async (ctx) => {
        const { access, document, page } = pageOf(ctx);
        requireEditor(access);
        const input = await readInput(ctx, savePageContentInputSchema, PAGE_CONTENT_LIMITS.requestBytes);
        const body = checkPayload(document, input.payload);
        if (input.baseRevision !== page.revision) throw conflict();
        ok(ctx, pageContent(document, commit(access, document, page, body)));
      },
    },
    {
      method: "PUT",
      path: `${BASE}/projection`,
      handler: async (ctx) => {
        const { access, document, page } = pageOf(ctx);
        requireEditor(access);
        const input = await readInput(ctx, savePageProjectionInputSchema, PAGE_CONTENT_LIMITS.requestBytes);
        // A projection is what readers see of a shared editing session; it is no revision of its own.
        const next = { ...page, ...checkPayload(document, input.payload), updatedAt: isoNow(deps), updatedBy: access.user.sub };
        store.pages.set(document.id, next);
        ok(ctx, pageContent(document, next));
      },
    },
    {
      method: "GET",
      path: `${BASE}/versions`,
      handler: (ctx) => {
        const { document, page } = pageOf(ctx);
        ok(ctx, { currentRevision: page.revision, versions: versionsOf(document.id).map(pageVersionEntry) });
      },
    },
    {
      method: "GET",
      path: `${BASE}/versions/{version}`,
      handler: (ctx) => {
        const { document } = pageOf(ctx);
        const version = versionsOf(document.id).find((v) => v.id === ctx.params.version?.toLowerCase());
        if (version === undefined) throw new HttpError(404, "NOT_FOUND", "Versão não encontrada.");
        ok(ctx, pageVersionDetail(version));
      },
    },
    {
      method: "POST",
      path: `${BASE}/versions/{version}/restore`,
      handler: async (ctx) => {
        const { access, document, page } = pageOf(ctx);
        requireEditor(access);
        const input = await readInput(ctx, restorePageContentVersionInputSchema);
        const version = versionsOf(document.id).find((v) => v.id === ctx.params.version?.toLowerCase());
        if (version === undefined) throw new HttpError(404, "NOT_FOUND", "Versão não encontrada.");
        if (input.baseRevision !== page.revision) throw conflict();
        const restored = { schemaVersion: version.schemaVersion, html: version.html, json: version.json };
        ok(ctx, pageContent(document, commit(access, document, page, restored)));
      },
    },
  ];
}
