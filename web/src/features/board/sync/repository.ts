import { createServiceBoardRepository, type BoardRepository, type ElementTypeRegistry } from "@vindra/board";
import { apiRequest } from "../outside";

/*
 * One repository per element-type registry for the whole window: it serialises the calls on each board and
 * remembers how far each board's log is known to be written, so every screen of a board must share it.
 */

const request = (path: string, options: { method?: "GET" | "POST" | "PUT"; body?: unknown }) => apiRequest(path, options);
let builtIn: BoardRepository | null = null;
const byRegistry = new WeakMap<ElementTypeRegistry, BoardRepository>();

export function boardRepository(registry?: ElementTypeRegistry): BoardRepository {
  if (registry === undefined) return (builtIn ??= createServiceBoardRepository({ request }));
  let repository = byRegistry.get(registry);
  if (repository === undefined) {
    repository = createServiceBoardRepository({ request, registry });
    byRegistry.set(registry, repository);
  }
  return repository;
}
