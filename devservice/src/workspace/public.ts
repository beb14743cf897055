import { routePath, type RequestContext, type Route } from "../router.js";
import { assetNotFound, sendAsset } from "./assets.js";
import { contentOf, contentPage } from "./boards.js";
import { getDocumentContentQuerySchema } from "./contract.js";
import type { Deps } from "./deps.js";
import { ok, readQuery } from "./request.js";
import { notFound, type StoredDocument, type StoredPublication } from "./store.js";

const unavailable = () => notFound("Este link não está disponível.");

/**
 * The published documents, read by anyone who holds a link's token and without signing in. A token answers
 * only while its publication stands and its document is out of the trash; every answer, the images included,
 * is sent `no-store`, so a withdrawn link leaves no copy behind that would go on showing.
 */
export function publicRoutes(deps: Deps): Route[] {
  const { store } = deps;

  function published(ctx: RequestContext): { publication: StoredPublication; document: StoredDocument } {
    const token = ctx.params.token ?? "";
    const publication = token === "" ? undefined : store.publications.find((entry) => entry.token === token);
    const document = publication === undefined ? undefined : store.documents.get(publication.documentId);
    if (publication === undefined || document === undefined || document.deletedAt !== null || document.kind === "collection") {
      throw unavailable();
    }
    return { publication, document };
  }

  function publishedOfKind(ctx: RequestContext, kind: "page" | "board"): StoredDocument {
    const { document } = published(ctx);
    if (document.kind !== kind) throw unavailable();
    return document;
  }

  return [
    {
      method: "GET",
      path: routePath("publicDocument"),
      handler: (ctx) => {
        const { publication, document } = published(ctx);
        ok(ctx, {
          kind: document.kind,
          title: document.title,
          icon: document.icon,
          pageWidth: document.pageWidth,
          updatedAt: document.updatedAt,
          publishedAt: publication.publishedAt,
        });
      },
    },
    {
      method: "GET",
      path: routePath("publicPage"),
      handler: (ctx) => {
        const document = publishedOfKind(ctx, "page");
        const page = store.pages.get(document.id);
        ok(ctx, {
          schemaVersion: page?.schemaVersion ?? 1,
          html: page?.html ?? "",
          json: page?.json ?? null,
          updatedAt: page?.updatedAt ?? null,
        });
      },
    },
    {
      method: "GET",
      path: routePath("publicBoard"),
      handler: (ctx) => {
        const document = publishedOfKind(ctx, "board");
        const query = readQuery(ctx, getDocumentContentQuerySchema);
        const { documentId: _documentId, ...content } = contentPage(
          document,
          document.generation,
          contentOf(store, document),
          query,
        );
        // Which document it is and who wrote what stay in the workspace.
        ok(ctx, {
          ...content,
          snapshot: content.snapshot && withoutAuthor(content.snapshot),
          ops: content.ops.map(({ batchId: _batchId, ...batch }) => withoutAuthor(batch)),
        });
      },
    },
    {
      method: "GET",
      path: routePath("publicAsset"),
      handler: (ctx) => {
        const { document } = published(ctx);
        const asset = store.assets.get((ctx.params.asset ?? "").toLowerCase());
        // Only the document's own images: a token opens nothing else of its workspace.
        if (asset === undefined || asset.documentId !== document.id) throw assetNotFound();
        sendAsset(ctx, store, asset, "no-store");
      },
    },
  ];
}

function withoutAuthor<T extends { createdBy: string }>({ createdBy: _createdBy, ...rest }: T): Omit<T, "createdBy"> {
  return rest;
}
