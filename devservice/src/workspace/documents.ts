import { randomUUID } from "node:crypto";
import { HttpError } from "../http.js";
import { routePath, type Route } from "../router.js";
import {
  canSee,
  findDocument,
  requireDocumentEdit,
  requireEditor,
  requireOwner,
  versionConflict,
  workspaceAccess,
  type Access,
} from "./access.js";
import {
  createDocumentInputSchema,
  deleteDocumentQuerySchema,
  duplicateDocumentInputSchema,
  listDocumentsQuerySchema,
  restoreDocumentInputSchema,
  TRASH_PURGE_DAYS,
  updateDocumentInputSchema,
} from "./contract.js";
import { boardSceneOf, seedBoardContent } from "./boards.js";
import { initCollection } from "./collections/state.js";
import { forgetComments } from "./comments.js";
import { isoNow, type Deps } from "./deps.js";
import { keyAtEnd, placeAmong, type Reference } from "./ordering.js";
import { ok, readInput, readQuery } from "./request.js";
import { forgetDocuments, type StoredDocument, type WorkspaceStore } from "./store.js";
import { documentMetadata } from "./views.js";

const DAY_MS = 86_400_000;
const COPY_TITLE_PREFIX = 192;

/** The live children of a parent (null: the root), leaving one document out. */
export function childrenOf(
  store: WorkspaceStore,
  workspaceId: string,
  parentId: string | null,
  except?: string,
): StoredDocument[] {
  return [...store.documents.values()].filter(
    (d) => d.workspaceId === workspaceId && d.parentId === parentId && d.deletedAt === null && d.id !== except,
  );
}

/** A parent a document may go under: it exists in the workspace and is not in the trash. */
export function checkParent(store: WorkspaceStore, access: Access, parentId: string | null): void {
  if (parentId === null) return;
  const parent = store.documents.get(parentId);
  if (parent === undefined || parent.workspaceId !== access.workspace.id || !canSee(access, parent)) {
    throw new HttpError(400, "INVALID_PARENT", "O documento pai não existe neste espaço.");
  }
  if (parent.deletedAt !== null) throw new HttpError(409, "PARENT_DELETED", "O documento pai está na lixeira.");
}

/** Moving under itself or under one of its descendants would cut the document off the tree. */
function checkNoCycle(store: WorkspaceStore, documentId: string, parentId: string | null): void {
  const seen = new Set<string>();
  for (let at = parentId; at !== null && !seen.has(at); at = store.documents.get(at)?.parentId ?? null) {
    if (at === documentId) throw new HttpError(409, "CYCLE", "Não é possível mover um documento para dentro dele mesmo.");
    seen.add(at);
  }
}

function referenceOf(input: { beforeId?: string | undefined; afterId?: string | undefined }): Reference {
  if (input.beforeId !== undefined) return { beforeId: input.beforeId };
  if (input.afterId !== undefined) return { afterId: input.afterId };
  return null;
}

function listOf(deps: Deps, access: Access, includeDeleted: boolean): StoredDocument[] {
  return [...deps.store.documents.values()]
    .filter((d) => d.workspaceId === access.workspace.id && canSee(access, d) && (includeDeleted || d.deletedAt === null))
    .sort((a, b) => a.sortKey - b.sortKey || a.createdAt.localeCompare(b.createdAt));
}

export function newDocument(
  deps: Deps,
  access: Access,
  fields: Partial<StoredDocument> & Pick<StoredDocument, "kind" | "title" | "parentId" | "sortKey" | "visibility">,
): StoredDocument {
  const at = isoNow(deps);
  const document: StoredDocument = {
    id: randomUUID(),
    workspaceId: access.workspace.id,
    icon: null,
    pageWidth: "standard",
    aclVersion: 1,
    contentSchemaVersion: 1,
    generation: 1,
    version: 1,
    createdBy: access.user.sub,
    createdAt: at,
    updatedAt: at,
    deletedAt: null,
    ...fields,
  };
  deps.store.documents.set(document.id, document);
  if (document.kind === "collection") initCollection(deps.store, document.id, at);
  if (document.kind === "page" && !deps.store.pages.has(document.id)) {
    deps.store.pages.set(document.id, { schemaVersion: 1, html: "", json: null, revision: 0, updatedAt: null, updatedBy: null });
  }
  return document;
}

/**
 * A new document at the end of its parent's children, checked to go there, with the parent's visibility unless
 * one is given.
 */
export function createDocument(
  deps: Deps,
  access: Access,
  input: {
    /** The id the document takes when it is free; a new one otherwise. */
    id?: string | undefined;
    kind: StoredDocument["kind"];
    title: string;
    parentId?: string | null | undefined;
    visibility?: StoredDocument["visibility"] | undefined;
  },
): StoredDocument {
  const { store } = deps;
  const parentId = input.parentId ?? null;
  checkParent(store, access, parentId);
  const parentVisibility = parentId === null ? undefined : store.documents.get(parentId)?.visibility;
  return newDocument(deps, access, {
    ...(input.id === undefined || store.documents.has(input.id) ? {} : { id: input.id }),
    kind: input.kind,
    title: input.title,
    parentId,
    sortKey: keyAtEnd(childrenOf(store, access.workspace.id, parentId)),
    visibility: input.visibility ?? parentVisibility ?? "workspace",
  });
}

/** Removes documents for good, with their content, comments and notifications. */
function purge(store: WorkspaceStore, documents: readonly StoredDocument[]): number {
  const ids = new Set(documents.map((d) => d.id));
  forgetDocuments(store, ids);
  store.notifications.deleteWhere((n) => ids.has(n.documentId));
  forgetComments(store, ids);
  return ids.size;
}

/** The key of a document placed among siblings, renumbering them in the store when the gap is too small. */
function place(store: WorkspaceStore, siblings: readonly StoredDocument[], reference: Reference): number {
  const placed = placeAmong(siblings, reference);
  for (const { id, sortKey } of placed.renumbered) store.documents.update(id, (sibling) => ({ ...sibling, sortKey }));
  return placed.key;
}

export function documentRoutes(deps: Deps): Route[] {
  const { store } = deps;
  const access = (ctx: Parameters<Route["handler"]>[0]) => workspaceAccess(store, deps.bearers.user(ctx), ctx.params.ws ?? "");

  return [
    {
      method: "GET",
      path: routePath("documents"),
      handler: (ctx) => {
        const a = access(ctx);
        const query = readQuery(ctx, listDocumentsQuerySchema);
        ok(ctx, { documents: listOf(deps, a, query.includeDeleted === "true").map((d) => documentMetadata(a, d)) });
      },
    },
    {
      method: "POST",
      path: routePath("documents"),
      handler: async (ctx) => {
        const a = access(ctx);
        requireEditor(a);
        const input = await readInput(ctx, createDocumentInputSchema);
        ok(ctx, documentMetadata(a, createDocument(deps, a, input)), 201);
      },
    },
    // The trash's own paths come before the document paths they would otherwise match.
    {
      method: "DELETE",
      path: routePath("trash"),
      handler: (ctx) => {
        const a = access(ctx);
        requireOwner(a);
        ok(ctx, {
          deleted: purge(
            store,
            listOf(deps, a, true).filter((d) => d.deletedAt !== null),
          ),
        });
      },
    },
    {
      method: "DELETE",
      path: routePath("expiredTrash"),
      handler: (ctx) => {
        const a = access(ctx);
        requireOwner(a);
        const limit = deps.now() - TRASH_PURGE_DAYS * DAY_MS;
        const expired = listOf(deps, a, true).filter((d) => d.deletedAt !== null && Date.parse(d.deletedAt) <= limit);
        ok(ctx, { deleted: purge(store, expired) });
      },
    },
    {
      method: "PATCH",
      path: routePath("document"),
      handler: async (ctx) => {
        const a = access(ctx);
        requireEditor(a);
        const input = await readInput(ctx, updateDocumentInputSchema);
        const document = findDocument(store, a, ctx.params.doc ?? "");
        requireDocumentEdit(a, document);
        if (input.version !== document.version) throw versionConflict();

        const reference = referenceOf(input);
        const targetParent = input.parentId !== undefined ? input.parentId : document.parentId;
        const next = { ...document, version: document.version + 1, updatedAt: isoNow(deps) };
        if (targetParent !== document.parentId || reference !== null) {
          checkParent(store, a, targetParent);
          checkNoCycle(store, document.id, targetParent);
          next.sortKey = place(store, childrenOf(store, a.workspace.id, targetParent, document.id), reference);
          next.parentId = targetParent;
        }
        if (input.title !== undefined) next.title = input.title;
        if (input.icon !== undefined) next.icon = input.icon === "" ? null : input.icon;
        if (input.pageWidth !== undefined) next.pageWidth = input.pageWidth;
        if (input.visibility !== undefined && input.visibility !== document.visibility) {
          next.visibility = input.visibility;
          next.aclVersion += 1;
        }
        // Made private: invitations and direct grants go with it.
        if (input.clearShares === true && (document.grants?.length ?? 0) > 0) {
          next.grants = [];
          next.aclVersion += 1;
        }
        ok(ctx, documentMetadata(a, store.documents.put(next)));
      },
    },
    {
      method: "DELETE",
      path: routePath("document"),
      handler: (ctx) => {
        const a = access(ctx);
        requireEditor(a);
        const query = readQuery(ctx, deleteDocumentQuerySchema);
        const document = findDocument(store, a, ctx.params.doc ?? "");
        requireDocumentEdit(a, document);
        if (query.version !== document.version) throw versionConflict();
        if (childrenOf(store, a.workspace.id, document.id).length > 0) {
          throw new HttpError(409, "HAS_CHILDREN", "Mova ou exclua os documentos dentro deste antes.");
        }
        const at = isoNow(deps);
        const trashed = store.documents.put({ ...document, deletedAt: at, updatedAt: at, version: document.version + 1 });
        ok(ctx, documentMetadata(a, trashed));
      },
    },
    {
      method: "POST",
      path: routePath("documentRestore"),
      handler: async (ctx) => {
        const a = access(ctx);
        requireEditor(a);
        const input = await readInput(ctx, restoreDocumentInputSchema);
        const document = findDocument(store, a, ctx.params.doc ?? "", "trashed");
        if (input.version !== document.version) throw versionConflict();
        // A parent that is itself gone or in the trash cannot take it back: it returns at the root.
        const parent = document.parentId === null ? undefined : store.documents.get(document.parentId);
        const parentId = parent !== undefined && parent.deletedAt === null ? parent.id : null;
        const restored = store.documents.put({
          ...document,
          parentId,
          sortKey: keyAtEnd(childrenOf(store, a.workspace.id, parentId, document.id)),
          deletedAt: null,
          updatedAt: isoNow(deps),
          version: document.version + 1,
        });
        ok(ctx, documentMetadata(a, restored));
      },
    },
    {
      method: "POST",
      path: routePath("documentDuplicate"),
      handler: async (ctx) => {
        const a = access(ctx);
        requireEditor(a);
        const input = await readInput(ctx, duplicateDocumentInputSchema);
        const source = findDocument(store, a, ctx.params.doc ?? "");
        if (source.kind === "collection") {
          throw new HttpError(400, "INVALID_INPUT", "Coleções não podem ser duplicadas.");
        }
        const parentId = input.parentId !== undefined ? input.parentId : source.parentId;
        checkParent(store, a, parentId);
        const title = input.title ?? `${source.title.slice(0, COPY_TITLE_PREFIX) || "Sem título"} (cópia)`;
        const copy = newDocument(deps, a, {
          kind: source.kind,
          title,
          icon: source.icon,
          pageWidth: source.pageWidth,
          parentId,
          sortKey: place(store, childrenOf(store, a.workspace.id, parentId), referenceOf(input)),
          visibility: source.visibility,
          contentSchemaVersion: source.contentSchemaVersion,
        });
        const board = source.kind === "board" ? boardSceneOf(store, source) : null;
        if (board !== null) seedBoardContent(store, copy, board, a.user.sub, isoNow(deps));
        const page = store.pages.get(source.id);
        if (page !== undefined && page.revision > 0) {
          const at = isoNow(deps);
          store.pages.set(copy.id, { ...page, revision: 1, updatedAt: at, updatedBy: a.user.sub });
          store.pageVersions.put({
            id: randomUUID(),
            documentId: copy.id,
            revision: 1,
            generation: copy.generation,
            schemaVersion: page.schemaVersion,
            html: page.html,
            json: page.json,
            createdAt: at,
            createdBy: a.user.sub,
          });
        }
        ok(ctx, documentMetadata(a, copy), 201);
      },
    },
  ];
}
