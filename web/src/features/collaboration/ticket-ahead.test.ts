import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { registerHeaderProvider } from "../../api/client/auth-headers";
import { askTicketAhead, registerRoomHolder } from "../../api/collaboration-tickets";
import { requestCollaborationTicket } from "./ticket";

const answer = (mode: string) => ({
  ticket: `t-${mode}`,
  expiresAt: "2026-12-16T10:00:00.000Z",
  expiresInSeconds: 60,
  documentId: "0b0b0b0b-0000-4000-8000-000000000001",
  workspaceId: "5d0f9a52-8c3e-4b7a-9e21-4f6c2d8b1a31",
  generation: 1,
  engine: "vindra.page.html",
  mode,
  page: { seeded: true, state: "AAA=", lastSeq: 0, stateSeq: 0 },
});
const WS = answer("write").workspaceId;
const DOC = answer("write").documentId;

/** Every ticket request sent, with its body; the service answers each with `status` (the next one, else 200). */
let posts: { body: unknown; authorization: string | null }[] = [];
let statuses: number[] = [];

beforeEach(() => {
  vi.useFakeTimers();
  posts = [];
  statuses = [];
  registerHeaderProvider({ getHeaders: () => ({ authorization: "Bearer ana" }) });
  registerRoomHolder(() => false);
  vi.stubGlobal("fetch", async (_url: string, init: RequestInit) => {
    const body = JSON.parse(String(init.body)) as { mode: string };
    posts.push({ body, authorization: new Headers(init.headers).get("authorization") });
    const status = statuses.shift() ?? 200;
    return new Response(JSON.stringify(status === 200 ? answer(body.mode) : { error: { code: "INTERNAL" } }), {
      status,
      headers: { "content-type": "application/json" },
    });
  });
});

afterEach(() => {
  vi.useRealTimers();
  vi.unstubAllGlobals();
});

/** Lets the requests started so far reach the service. */
const sent = async () => {
  await vi.advanceTimersByTimeAsync(0);
  return posts.length;
};

const open = (mode: "read" | "write" = "write", includePageState = true, generation = 1) =>
  requestCollaborationTicket(WS, DOC, generation, { mode, includePageState });

describe("a page's ticket asked for by its route", () => {
  it("is the one its room's first connection takes, once", async () => {
    askTicketAhead(WS, DOC, "write");
    expect(await sent()).toBe(1);
    expect((await open()).ticket).toBe("t-write");
    expect(posts).toHaveLength(1);
    // A later connection (a reconnect) asks for its own.
    await open();
    expect(posts).toHaveLength(2);
  });

  it.each([
    { case: "another mode", before: () => undefined, request: () => open("read") },
    { case: "a connection that holds the state", before: () => undefined, request: () => open("write", false) },
    // The page was replaced since: the ticket carries the old one.
    { case: "a room of the page's next generation", before: () => undefined, request: () => open("write", true, 2) },
    {
      case: "another identity signed in since",
      before: () => void registerHeaderProvider({ getHeaders: () => ({ authorization: "Bearer lucia" }) }),
      request: () => open(),
    },
    { case: "a room opened after 15 s", before: () => vi.advanceTimersByTime(15_000), request: () => open() },
  ])("is not taken by $case, which asks for its own", async ({ before, request }) => {
    askTicketAhead(WS, DOC, "write");
    before();
    await request();
    expect(posts).toHaveLength(2);
  });

  it("a ticket asked for by another identity never reaches the next one's room", async () => {
    askTicketAhead(WS, DOC, "write");
    registerHeaderProvider({ getHeaders: () => ({ authorization: "Bearer lucia" }) });
    await open();
    expect(posts.map((post) => post.authorization)).toEqual(["Bearer ana", "Bearer lucia"]);
  });

  it("that failed is asked for again by the room", async () => {
    statuses = [500];
    askTicketAhead(WS, DOC, "write");
    expect((await open()).ticket).toBe("t-write");
    expect(posts).toHaveLength(2);
  });

  it("is not asked for when the window holds the page's room, nor twice for one open", async () => {
    registerRoomHolder((documentId) => documentId === DOC);
    askTicketAhead(WS, DOC, "write");
    expect(await sent()).toBe(0);
    registerRoomHolder(() => false);
    askTicketAhead(WS, DOC, "write");
    askTicketAhead(WS, DOC, "write");
    expect(await sent()).toBe(1);
  });
});
