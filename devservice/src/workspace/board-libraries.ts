import {
  BOARD_LIBRARY_HOST_VERSION,
  BUILT_IN_LIBRARY_IDS,
  BoardLibraryError,
  parseLibraryManifest,
  satisfiesVersionRange,
  type LibraryManifest,
} from "@vindra/board/libraries";
import { HttpError } from "../http.js";
import { routePath, type RequestContext, type Route } from "../router.js";
import { isOwner, requireOwner, workspaceAccess, type Access } from "./access.js";
import { catalogRelease, type CatalogRelease } from "./board-library-catalog.js";
import {
  BOARD_PRIVATE_LIBRARY_LIMIT,
  installBoardLibraryInputSchema,
  savePrivateBoardLibraryInputSchema,
  updateBoardLibraryInputSchema,
  type BoardLibrarySummary,
} from "./contract.js";
import { isoNow, type Deps } from "./deps.js";
import { noContent, ok, readInput } from "./request.js";
import { boardLibraryKey, type StoredBoardLibrary } from "./store.js";

/*
 * A workspace's board libraries: installed from the service's catalogue by id and version, or uploaded by an owner
 * as the workspace's own (at most ten). Everyone in the workspace lists and reads them; only owners change them.
 * Every manifest is checked with the board's own library rules before it is kept.
 */

/** A manifest of 1 MiB with room for the member around it. */
const PRIVATE_BODY_LIMIT = 1024 * 1024 + 64 * 1024;

const notFound = () => new HttpError(404, "BOARD_LIBRARY_NOT_FOUND", "Biblioteca não encontrada.");
const invalid = (message: string) => new HttpError(400, "BOARD_LIBRARY_INVALID", message);

/** A manifest checked by the board's rules; a refusal answers 400 with the rule's own text. */
function checkedManifest(value: unknown): LibraryManifest {
  try {
    return parseLibraryManifest(JSON.stringify(value));
  } catch (error) {
    if (error instanceof BoardLibraryError) throw invalid(error.message);
    throw error;
  }
}

function requireCompatible(manifest: LibraryManifest): void {
  const range = manifest.compatibility?.board;
  if (range !== undefined && !satisfiesVersionRange(range, BOARD_LIBRARY_HOST_VERSION)) {
    throw new HttpError(
      409,
      "BOARD_LIBRARY_INCOMPATIBLE",
      `A biblioteca "${manifest.name}" pede o quadro ${range}; este quadro está na versão ${BOARD_LIBRARY_HOST_VERSION}.`,
    );
  }
}

/** A release of the catalogue that can be installed: listed, not yanked, made for this board. */
function installable(id: string, version: string): { release: CatalogRelease; manifest: LibraryManifest } {
  const release = catalogRelease(id, version);
  if (release === undefined) throw notFound();
  if (release.status === "yanked") {
    throw new HttpError(409, "BOARD_LIBRARY_YANKED", "Esta versão da biblioteca foi removida do catálogo.");
  }
  const manifest = checkedManifest(release.manifest);
  requireCompatible(manifest);
  return { release, manifest };
}

function distinctTags(manifest: LibraryManifest): string[] {
  const tags = new Set<string>();
  for (const item of manifest.items) for (const tag of item.tags ?? []) if (tags.size < 20) tags.add(tag);
  return [...tags];
}

function summary(library: StoredBoardLibrary): BoardLibrarySummary {
  const manifest = library.manifest as LibraryManifest;
  return {
    id: library.id,
    version: library.version,
    name: manifest.name,
    description: manifest.description ?? "",
    license: manifest.license,
    itemCount: manifest.items.length,
    tags: distinctTags(manifest),
    source: library.source,
    enabled: library.enabled,
    installedAt: library.installedAt,
    installedBy: library.installedBy,
  };
}

export function boardLibraryRoutes(deps: Deps): Route[] {
  const { store } = deps;
  const accessOf = (ctx: RequestContext): Access => workspaceAccess(store, deps.bearers.user(ctx), ctx.params.ws ?? "");
  const installed = (access: Access, id: string) => store.boardLibraries.get(boardLibraryKey(access.workspace.id, id));
  const existing = (access: Access, id: string): StoredBoardLibrary => {
    const library = installed(access, id);
    if (library === undefined) throw notFound();
    return library;
  };
  const keep = (access: Access, fields: Omit<StoredBoardLibrary, "workspaceId" | "installedAt" | "installedBy">) =>
    store.boardLibraries.put({
      workspaceId: access.workspace.id,
      ...fields,
      installedAt: isoNow(deps),
      installedBy: access.user.sub,
    });
  const refuseBuiltIn = (id: string) => {
    if (BUILT_IN_LIBRARY_IDS.includes(id)) throw invalid("Esta biblioteca já vem com o quadro.");
  };

  return [
    {
      method: "GET",
      path: routePath("boardLibraries"),
      handler: (ctx) => {
        const access = accessOf(ctx);
        const libraries = store.boardLibraries
          .group(access.workspace.id)
          .sort((a, b) => a.installedAt.localeCompare(b.installedAt) || a.id.localeCompare(b.id))
          .map(summary);
        ok(ctx, { libraries, canManage: isOwner(access) });
      },
    },
    {
      method: "GET",
      path: routePath("boardLibrary"),
      handler: (ctx) => {
        const library = existing(accessOf(ctx), ctx.params.id ?? "");
        ok(ctx, { library: summary(library), manifest: library.manifest });
      },
    },
    {
      method: "POST",
      path: routePath("boardLibraries"),
      handler: async (ctx) => {
        const access = accessOf(ctx);
        requireOwner(access);
        const input = await readInput(ctx, installBoardLibraryInputSchema);
        refuseBuiltIn(input.id);
        if (installed(access, input.id)?.source === "private") {
          throw new HttpError(409, "BOARD_LIBRARY_INVALID", "O espaço já tem uma biblioteca própria com este identificador.");
        }
        const { manifest } = installable(input.id, input.version);
        ok(
          ctx,
          {
            library: summary(keep(access, { id: input.id, version: input.version, source: "catalog", enabled: true, manifest })),
          },
          201,
        );
      },
    },
    {
      method: "POST",
      path: routePath("privateBoardLibraries"),
      handler: async (ctx) => {
        const access = accessOf(ctx);
        requireOwner(access);
        const { manifest: given } = await readInput(ctx, savePrivateBoardLibraryInputSchema, PRIVATE_BODY_LIMIT);
        const manifest = checkedManifest(given);
        requireCompatible(manifest);
        refuseBuiltIn(manifest.id);
        const current = installed(access, manifest.id);
        if (current?.source === "catalog") {
          throw new HttpError(409, "BOARD_LIBRARY_INVALID", "Uma biblioteca do catálogo já usa este identificador neste espaço.");
        }
        const own = store.boardLibraries.group(access.workspace.id).filter((l) => l.source === "private");
        if (current === undefined && own.length >= BOARD_PRIVATE_LIBRARY_LIMIT) {
          throw new HttpError(
            409,
            "BOARD_LIBRARY_PRIVATE_LIMIT",
            `O limite de ${BOARD_PRIVATE_LIBRARY_LIMIT} bibliotecas privadas deste workspace foi atingido.`,
          );
        }
        const enabled = current?.enabled ?? true;
        ok(
          ctx,
          {
            library: summary(keep(access, { id: manifest.id, version: manifest.version, source: "private", enabled, manifest })),
          },
          201,
        );
      },
    },
    {
      method: "PATCH",
      path: routePath("boardLibrary"),
      handler: async (ctx) => {
        const access = accessOf(ctx);
        requireOwner(access);
        const input = await readInput(ctx, updateBoardLibraryInputSchema);
        let library = existing(access, ctx.params.id ?? "");
        if (input.version !== undefined && input.version !== library.version) {
          if (library.source !== "catalog") {
            throw new HttpError(400, "INVALID_INPUT", "Só bibliotecas do catálogo mudam de versão; envie o arquivo novo.");
          }
          const { manifest } = installable(library.id, input.version);
          library = { ...library, version: input.version, manifest };
        }
        if (input.enabled !== undefined) library = { ...library, enabled: input.enabled };
        ok(ctx, { library: summary(store.boardLibraries.put(library)) });
      },
    },
    {
      method: "DELETE",
      path: routePath("boardLibrary"),
      handler: (ctx) => {
        const access = accessOf(ctx);
        requireOwner(access);
        const library = existing(access, ctx.params.id ?? "");
        store.boardLibraries.delete(boardLibraryKey(library.workspaceId, library.id));
        noContent(ctx);
      },
    },
  ];
}
