import { afterAll, beforeAll, beforeEach } from "vitest";
import { control, startService, type Harness } from "./helpers.js";
import { SEEDED_USERS } from "../src/users.js";

export const [ANA, OLIVER, LUCIA] = SEEDED_USERS.map((user) => user.sub) as [string, string, string];
/** Test bearer tokens of the three seeded users. */
export const TOKENS = { ana: "token-ana", oliver: "token-oliver", lucia: "token-lucia" } as const;

/**
 * The service of a test file: started once for the file, reset to its seed with the test tokens before each
 * case. The harness is filled in when the file starts.
 */
export function useWorkspaceService(): Harness {
  const h = {} as Harness;
  beforeAll(async () => {
    Object.assign(h, await startService());
  });
  afterAll(() => h.service.close());
  beforeEach(async () => {
    await control(h, "/reset");
    await useTestTokens(h);
  });
  return h;
}

export async function useTestTokens(h: Harness): Promise<void> {
  const answer = await control(h, "/api/tokens", {
    tokens: { [TOKENS.ana]: ANA, [TOKENS.oliver]: OLIVER, [TOKENS.lucia]: LUCIA },
  });
  if (answer.status !== 200) throw new Error(`token control failed: ${await answer.text()}`);
}

export interface ApiAnswer<T = Record<string, unknown>> {
  status: number;
  body: T;
  headers: Headers;
}

export async function api<T = Record<string, unknown>>(
  h: Harness,
  token: string | null,
  method: string,
  path: string,
  body?: unknown,
  headers: Record<string, string> = {},
): Promise<ApiAnswer<T>> {
  const answer = await fetch(`${h.base}/api${path}`, {
    method,
    headers: {
      ...(token === null ? {} : { authorization: `Bearer ${token}` }),
      ...(body === undefined ? {} : { "content-type": "application/json" }),
      ...headers,
    },
    ...(body === undefined ? {} : { body: JSON.stringify(body) }),
  });
  const text = await answer.text();
  return { status: answer.status, body: (text === "" ? undefined : JSON.parse(text)) as T, headers: answer.headers };
}

export interface Doc {
  id: string;
  title: string;
  parentId: string | null;
  sortKey: number;
  version: number;
  deletedAt: string | null;
  visibility: string;
}

export const errorCode = (answer: { body: unknown }): unknown => (answer.body as { error?: { code?: unknown } }).error?.code;
