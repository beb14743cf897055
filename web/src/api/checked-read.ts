import type { z } from "zod";
import { apiRequest } from "./client/request";

/** A read of the workspace service whose answer is checked against its contract schema as it arrives. */
export async function readChecked<S extends z.ZodType>(schema: S, path: string, signal?: AbortSignal): Promise<z.output<S>> {
  return schema.parse(await apiRequest<unknown>(path, { signal }));
}
