import { routePath, type Route } from "../router.js";
import { canSee, workspaceAccess } from "./access.js";
import { documentSearchQuerySchema } from "./contract.js";
import { htmlText } from "./html-scan.js";
import type { Deps } from "./deps.js";
import { ok, readQuery } from "./request.js";
import type { StoredDocument } from "./store.js";
import { documentMetadata } from "./views.js";

const DEFAULT_LIMIT = 20;
const SNIPPET_RADIUS = 60;

/** Lower case without accents, so "acao" finds "Ação". */
export function fold(text: string): string {
  return text.normalize("NFD").replace(/\p{M}/gu, "").toLocaleLowerCase("pt-BR");
}

/** Folding keeps the length of these texts, so a position in the folded text is one in the original. */
function snippetAround(text: string, folded: string, query: string): string {
  const at = folded.indexOf(query);
  const start = Math.max(0, at - SNIPPET_RADIUS);
  const end = Math.min(text.length, at + query.length + SNIPPET_RADIUS);
  return `${start > 0 ? "…" : ""}${text.slice(start, end)}${end < text.length ? "…" : ""}`;
}

interface Hit {
  document: StoredDocument;
  match: "title" | "content";
  snippet: string | null;
}

export function searchRoutes(deps: Deps): Route[] {
  const { store } = deps;
  return [
    {
      method: "GET",
      path: routePath("search"),
      handler: (ctx) => {
        const access = workspaceAccess(store, deps.bearers.user(ctx), ctx.params.ws ?? "");
        const query = readQuery(ctx, documentSearchQuerySchema);
        const needle = fold(query.q);
        const hits: Hit[] = [];
        const candidates = [...store.documents.values()]
          .filter(
            (d) =>
              d.workspaceId === access.workspace.id &&
              d.deletedAt === null &&
              canSee(access, d) &&
              (query.kind === undefined || d.kind === query.kind) &&
              (query.authorId === undefined || d.createdBy === query.authorId.toLowerCase()) &&
              (query.updatedAfter === undefined || d.updatedAt >= query.updatedAfter) &&
              (query.updatedBefore === undefined || d.updatedAt <= query.updatedBefore),
          )
          .sort((a, b) => b.updatedAt.localeCompare(a.updatedAt));
        for (const document of candidates) {
          if (fold(document.title).includes(needle)) {
            hits.push({ document, match: "title", snippet: null });
            continue;
          }
          const page = store.pages.get(document.id);
          const text = page === undefined ? "" : htmlText(page.html);
          const folded = fold(text);
          if (folded.length === text.length && folded.includes(needle)) {
            hits.push({ document, match: "content", snippet: snippetAround(text, folded, needle) });
          } else if (folded.includes(needle)) {
            hits.push({ document, match: "content", snippet: null });
          }
        }
        hits.sort((a, b) => (a.match === b.match ? 0 : a.match === "title" ? -1 : 1));
        const offset = query.offset ?? 0;
        const limit = query.limit ?? DEFAULT_LIMIT;
        ok(ctx, {
          query: query.q,
          results: hits.slice(offset, offset + limit).map((hit) => ({
            document: documentMetadata(access, hit.document),
            match: hit.match,
            snippet: hit.snippet,
          })),
          hasMore: offset + limit < hits.length,
        });
      },
    },
  ];
}
