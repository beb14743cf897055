import { z } from "zod";
import type { BoardScene } from "@vindra/board";
import { parseScene } from "@vindra/board";
import { HttpError } from "../http.js";
import { routePath, type Route } from "../router.js";
import { requireDocumentEdit } from "./access.js";
import { boardDocumentOf, contentOf, contentPage, hasContent, sceneOfContent, seedBoardContent } from "./boards.js";
import { getBoardCheckpointContentQuerySchema, restoreBoardCheckpointInputSchema } from "./contract.js";
import { isoNow, type Deps } from "./deps.js";
import { ok, readInput, readQuery } from "./request.js";
import {
  boardContentSchema,
  boardGenerationKey,
  displayName,
  memberName,
  type BoardContent,
  type BoardGeneration,
  type StoredDocument,
} from "./store.js";

const generationParamSchema = z.coerce.number().int().min(1);
const checkpointNotFound = () => new HttpError(404, "NOT_FOUND", "Checkpoint não encontrado.");

function sizeOf(content: BoardContent): number {
  return (content.snapshot?.byteSize ?? 0) + content.ops.reduce((total, batch) => total + batch.byteSize, 0);
}

/**
 * What one board keeps of the generations it has left: the latest 50, within 256 MiB of content. Past either,
 * the oldest go, so that checkpointing goes on working and the store stays bounded.
 */
export const CHECKPOINTS_KEPT = 50;
export const CHECKPOINT_BYTES_KEPT = 256 * 1024 * 1024;

/**
 * Board checkpoints: every generation a board has left keeps its content, so checkpointing copies the current
 * scene into a new generation and restoring copies an older generation's scene into a new one; no generation
 * is ever written over. The content of a generation left behind is kept in the store, not in memory, and read
 * when asked for. `generationReplaced` hears each move, for the real-time rooms of the old generation.
 */
export function checkpointRoutes(deps: Deps, generationReplaced: (documentId: string) => void): Route[] {
  const { store } = deps;

  const lineageOf = (document: StoredDocument): readonly BoardGeneration[] => store.boardGenerations.group(document.id);

  /** Who began a generation and when; one begun before lineages were kept counts from the document's creation. */
  function beginning(document: StoredDocument, generation: number): BoardGeneration {
    return (
      lineageOf(document).find((entry) => entry.generation === generation) ?? {
        documentId: document.id,
        generation,
        createdAt: document.createdAt,
        createdBy: document.createdBy,
        content: null,
      }
    );
  }

  /** The size of a left generation's content, or null when it holds none. */
  function frozenBytes(entry: BoardGeneration): number | null {
    if (entry.content !== null) return hasContent(entry.content) ? sizeOf(entry.content) : null;
    return entry.contentBytes ?? null;
  }

  /** The content of one generation: the current one's as it stands, an older one's as it was left. */
  function generationContent(document: StoredDocument, generation: number): BoardContent | null {
    if (generation === document.generation) return contentOf(store, document);
    const entry = lineageOf(document).find((candidate) => candidate.generation === generation);
    if (entry === undefined) return null;
    if (entry.content !== null) return entry.content;
    const bytes = store.boardGenerationContents.get(boardGenerationKey(document.id, generation));
    return bytes === undefined ? null : boardContentSchema.parse(JSON.parse(bytes.toString("utf8")));
  }

  /** Leaves the current generation (its content frozen in the store) for a new one holding `scene`. */
  function moveToNewGeneration(document: StoredDocument, scene: BoardScene, by: string): number {
    const at = isoNow(deps);
    const left = contentOf(store, document);
    const filled = hasContent(left);
    if (filled) {
      store.boardGenerationContents.set(boardGenerationKey(document.id, document.generation), Buffer.from(JSON.stringify(left)));
    }
    store.boardGenerations.put({
      ...beginning(document, document.generation),
      content: null,
      contentBytes: filled ? sizeOf(left) : null,
    });
    const moved = store.documents.put({ ...document, generation: document.generation + 1, updatedAt: at });
    seedBoardContent(store, moved, scene, by, at);
    store.boardGenerations.put({
      documentId: moved.id,
      generation: moved.generation,
      createdAt: at,
      createdBy: by,
      content: null,
      contentBytes: null,
    });
    letOldestGo(moved);
    generationReplaced(moved.id);
    return moved.generation;
  }

  /** Past what a board keeps, its oldest left generations go, content and all. */
  function letOldestGo(document: StoredDocument): void {
    const left = lineageOf(document)
      .filter((entry) => entry.generation !== document.generation && frozenBytes(entry) !== null)
      .sort((a, b) => b.generation - a.generation);
    let kept = 0;
    let bytes = 0;
    for (const entry of left) {
      bytes += frozenBytes(entry) ?? 0;
      kept += 1;
      if (kept <= CHECKPOINTS_KEPT && bytes <= CHECKPOINT_BYTES_KEPT) continue;
      const key = boardGenerationKey(document.id, entry.generation);
      store.boardGenerationContents.delete(key);
      store.boardGenerations.delete(key);
    }
  }

  const emptyScene = () => parseScene({ version: 1, elements: [], edges: [] });

  return [
    {
      method: "GET",
      path: routePath("checkpoints"),
      handler: (ctx) => {
        const { document } = boardDocumentOf(deps, ctx);
        const sizes = new Map<number, number>();
        for (const entry of lineageOf(document)) {
          const bytes = entry.generation === document.generation ? null : frozenBytes(entry);
          if (bytes !== null) sizes.set(entry.generation, bytes);
        }
        const current = contentOf(store, document);
        if (hasContent(current)) sizes.set(document.generation, sizeOf(current));
        const checkpoints = [...sizes]
          .sort(([a], [b]) => b - a)
          .map(([generation, byteSize]) => {
            const begun = beginning(document, generation);
            return {
              generation,
              createdAt: begun.createdAt,
              createdByName: memberName(store, document.workspaceId, begun.createdBy) ?? displayName(begun.createdBy),
              byteSize,
            };
          });
        ok(ctx, { currentGeneration: document.generation, checkpoints });
      },
    },
    {
      method: "GET",
      path: routePath("checkpointContent"),
      handler: (ctx) => {
        const { document } = boardDocumentOf(deps, ctx);
        const generation = generationParamSchema.safeParse(ctx.params.generation);
        const content = generation.success ? generationContent(document, generation.data) : null;
        if (!generation.success || content === null) throw checkpointNotFound();
        const query = readQuery(ctx, getBoardCheckpointContentQuerySchema);
        ok(ctx, contentPage(document, generation.data, content, query));
      },
    },
    {
      method: "POST",
      path: routePath("checkpoints"),
      handler: (ctx) => {
        const { access, document } = boardDocumentOf(deps, ctx);
        requireDocumentEdit(access, document);
        const scene = sceneOfContent(contentOf(store, document)) ?? emptyScene();
        ok(ctx, { generation: moveToNewGeneration(document, scene, access.user.sub) }, 201);
      },
    },
    {
      method: "POST",
      path: routePath("checkpointRestore"),
      handler: async (ctx) => {
        const { access, document } = boardDocumentOf(deps, ctx);
        requireDocumentEdit(access, document);
        const input = await readInput(ctx, restoreBoardCheckpointInputSchema);
        const content = generationContent(document, input.generation);
        if (content === null || !hasContent(content)) throw checkpointNotFound();
        const scene = sceneOfContent(content) ?? emptyScene();
        ok(ctx, { generation: moveToNewGeneration(document, scene, access.user.sub) }, 201);
      },
    },
  ];
}
