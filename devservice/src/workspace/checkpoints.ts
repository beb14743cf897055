import { z } from "zod";
import type { BoardScene } from "@vindra/board";
import { parseScene } from "@vindra/board";
import { HttpError } from "../http.js";
import type { Route } from "../router.js";
import { requireDocumentEdit } from "./access.js";
import { boardDocumentOf, contentOf, contentPage, hasContent, sceneOfContent, seedBoardContent } from "./boards.js";
import { getBoardCheckpointContentQuerySchema, restoreBoardCheckpointInputSchema } from "./contract.js";
import { isoNow, type Deps } from "./deps.js";
import { ok, readInput, readQuery } from "./request.js";
import { displayName, memberName, type BoardContent, type BoardGeneration, type StoredDocument } from "./store.js";

const BASE = "/api/workspaces/{ws}/documents/{doc}/checkpoints";

const generationParamSchema = z.coerce.number().int().min(1);
const checkpointNotFound = () => new HttpError(404, "NOT_FOUND", "Checkpoint não encontrado.");

function sizeOf(content: BoardContent): number {
  return (content.snapshot?.byteSize ?? 0) + content.ops.reduce((total, batch) => total + batch.byteSize, 0);
}

/**
 * Board checkpoints: every generation a board has left keeps its content, so checkpointing copies the current
 * scene into a new generation and restoring copies an older generation's scene into a new one; no generation
 * is ever written over. `generationReplaced` hears each move, for the real-time rooms of the old generation.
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

  /** The content of one generation: the current one's as it stands, an older one's as it was left. */
  function generationContent(document: StoredDocument, generation: number): BoardContent | null {
    if (generation === document.generation) return contentOf(store, document);
    return lineageOf(document).find((entry) => entry.generation === generation)?.content ?? null;
  }

  /** Leaves the current generation (its content frozen in the lineage) for a new one holding `scene`. */
  function moveToNewGeneration(document: StoredDocument, scene: BoardScene, by: string): number {
    const at = isoNow(deps);
    store.boardGenerations.put({ ...beginning(document, document.generation), content: contentOf(store, document) });
    const moved = store.documents.put({ ...document, generation: document.generation + 1, updatedAt: at });
    seedBoardContent(store, moved, scene, by, at);
    store.boardGenerations.put({
      documentId: moved.id,
      generation: moved.generation,
      createdAt: at,
      createdBy: by,
      content: null,
    });
    generationReplaced(moved.id);
    return moved.generation;
  }

  const emptyScene = () => parseScene({ version: 1, elements: [], edges: [] });

  return [
    {
      method: "GET",
      path: BASE,
      handler: (ctx) => {
        const { document } = boardDocumentOf(deps, ctx);
        const generations = new Map<number, BoardContent>();
        for (const entry of lineageOf(document)) {
          if (entry.content !== null && entry.generation !== document.generation)
            generations.set(entry.generation, entry.content);
        }
        generations.set(document.generation, contentOf(store, document));
        const checkpoints = [...generations]
          .filter(([, content]) => hasContent(content))
          .sort(([a], [b]) => b - a)
          .map(([generation, content]) => {
            const begun = beginning(document, generation);
            return {
              generation,
              createdAt: begun.createdAt,
              createdByName: memberName(store, document.workspaceId, begun.createdBy) ?? displayName(begun.createdBy),
              byteSize: sizeOf(content),
            };
          });
        ok(ctx, { currentGeneration: document.generation, checkpoints });
      },
    },
    {
      method: "GET",
      path: `${BASE}/{generation}/content`,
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
      path: BASE,
      handler: (ctx) => {
        const { access, document } = boardDocumentOf(deps, ctx);
        requireDocumentEdit(access, document);
        const scene = sceneOfContent(contentOf(store, document)) ?? emptyScene();
        ok(ctx, { generation: moveToNewGeneration(document, scene, access.user.sub) }, 201);
      },
    },
    {
      method: "POST",
      path: `${BASE}/restore`,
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
