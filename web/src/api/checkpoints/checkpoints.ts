import { mutationOptions, queryOptions, type QueryClient } from "@tanstack/react-query";
import { boardCheckpointListSchema, boardCheckpointResultSchema } from "@vindra/contract/content";
import { cacheEffects } from "../cache-effects";
import { apiRequest } from "../client/request";
import { queryKeys } from "../query-keys";
import { resources } from "../resources";

/*
 * A board's checkpoints: its generations listed, and a new generation made from the current scene or from an
 * older one. Both writes move the board to a new generation, so the cached document lists are read again.
 */

export const checkpointsQuery = (ws: string, doc: string) =>
  queryOptions({
    queryKey: queryKeys.checkpoints(ws, doc),
    queryFn: async ({ signal }) => boardCheckpointListSchema.parse(await apiRequest(resources.checkpoints(ws, doc), { signal })),
  });

export const createCheckpointMutation = (client: QueryClient, ws: string, doc: string) =>
  mutationOptions({
    mutationFn: async () =>
      boardCheckpointResultSchema.parse(await apiRequest(resources.checkpoints(ws, doc), { method: "POST" })),
    onSuccess: () => cacheEffects.checkpointChanged(client, ws),
  });

export const restoreCheckpointMutation = (client: QueryClient, ws: string, doc: string) =>
  mutationOptions({
    mutationFn: async (generation: number) =>
      boardCheckpointResultSchema.parse(
        await apiRequest(resources.checkpointRestore(ws, doc), { method: "POST", body: { generation } }),
      ),
    // Not awaited: the dialog closes before the lists come back and the board is mounted on its new generation.
    onSuccess: () => void cacheEffects.checkpointChanged(client, ws),
  });
