import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { registerHeaderProvider, type AuthHeaders } from "./auth-headers";
import { ApiRequestError } from "./error";
import { apiDownload, apiRequest, publicApiRequest, SESSION_EXPIRED_EVENT } from "./request";

type Answer = { status: number; body?: string; headers?: Record<string, string> } | "network";

interface Sent {
  url: string;
  init: RequestInit;
}

/** A fetch that plays the given answers in order and records what it was sent. */
function scriptFetch(answers: readonly Answer[]): Sent[] {
  const sent: Sent[] = [];
  vi.stubGlobal("fetch", async (url: string, init: RequestInit) => {
    const answer = answers[sent.length];
    sent.push({ url, init });
    if (answer === undefined) throw new Error("unexpected request");
    if (answer === "network") throw new TypeError("Failed to fetch");
    const nullBody = answer.status === 204 || answer.status === 304;
    return new Response(nullBody ? null : (answer.body ?? ""), { status: answer.status, headers: answer.headers });
  });
  return sent;
}

let expiries = 0;
let unregister: () => void = () => {};
const countExpiry = () => (expiries += 1);

function provide(refresh: AuthHeaders | null | "none"): { refreshes: () => number } {
  let refreshes = 0;
  unregister = registerHeaderProvider({
    getHeaders: () => ({ Authorization: "Bearer first" }),
    ...(refresh === "none"
      ? {}
      : {
          refresh: () => {
            refreshes += 1;
            return refresh;
          },
        }),
  });
  return { refreshes: () => refreshes };
}

beforeEach(() => {
  vi.stubGlobal("window", new EventTarget());
  expiries = 0;
  window.addEventListener(SESSION_EXPIRED_EVENT, countExpiry);
});

afterEach(() => {
  unregister();
  vi.unstubAllGlobals();
});

const ok = (body: unknown): Answer => ({ status: 200, body: JSON.stringify(body) });
const refused = (status: number, code: string): Answer => ({
  status,
  body: JSON.stringify({ error: { code, message: "no", requestId: "r-1", details: null } }),
});
const FRESH = { Authorization: "Bearer second" };

describe("apiRequest", () => {
  it.each([
    { name: "success", answers: [ok({ a: 1 })], refresh: FRESH, fetches: 1, refreshes: 0, events: 0, outcome: { a: 1 } },
    { name: "204", answers: [{ status: 204 }], refresh: FRESH, fetches: 1, refreshes: 0, events: 0, outcome: undefined },
    {
      name: "empty 200 body",
      answers: [{ status: 200 }],
      refresh: FRESH,
      fetches: 1,
      refreshes: 0,
      events: 0,
      outcome: undefined,
    },
    {
      name: "401, refresh, 200",
      answers: [refused(401, "UNAUTHENTICATED"), ok([1])],
      refresh: FRESH,
      fetches: 2,
      refreshes: 1,
      events: 0,
      outcome: [1],
    },
    {
      name: "401, refresh gives nothing",
      answers: [refused(401, "UNAUTHENTICATED")],
      refresh: null,
      fetches: 1,
      refreshes: 1,
      events: 1,
      outcome: 401,
    },
    {
      name: "401, no refresh at all",
      answers: [refused(401, "UNAUTHENTICATED")],
      refresh: "none" as const,
      fetches: 1,
      refreshes: 0,
      events: 1,
      outcome: 401,
    },
    {
      name: "401 twice",
      answers: [refused(401, "UNAUTHENTICATED"), refused(401, "UNAUTHENTICATED")],
      refresh: FRESH,
      fetches: 2,
      refreshes: 1,
      events: 1,
      outcome: 401,
    },
    {
      name: "401, refresh, 403",
      answers: [refused(401, "UNAUTHENTICATED"), refused(403, "FORBIDDEN")],
      refresh: FRESH,
      fetches: 2,
      refreshes: 1,
      events: 0,
      outcome: 403,
    },
    { name: "500", answers: [refused(500, "INTERNAL")], refresh: FRESH, fetches: 1, refreshes: 0, events: 0, outcome: 500 },
    { name: "no answer", answers: ["network" as const], refresh: FRESH, fetches: 1, refreshes: 0, events: 0, outcome: 0 },
  ])("$name", async ({ answers, refresh, fetches, refreshes, events, outcome }) => {
    const sent = scriptFetch(answers);
    const provider = provide(refresh);
    const result = await apiRequest("/workspaces", { method: "POST", body: { name: "x" } }).then(
      (value) => value,
      (error: unknown) => (error instanceof ApiRequestError ? error.status : error),
    );
    expect(result).toEqual(outcome);
    expect(sent).toHaveLength(fetches);
    expect(provider.refreshes()).toBe(refreshes);
    expect(expiries).toBe(events);
  });

  it("sends JSON without cookies or cache, retrying with the fresh token and the same body", async () => {
    const sent = scriptFetch([refused(401, "UNAUTHENTICATED"), ok({})]);
    provide(FRESH);
    await apiRequest("/feedback", { method: "POST", body: { kind: "bug" }, headers: { "idempotency-key": "k" } });
    const headers = sent.map(({ init }) => init.headers as Record<string, string>);
    expect(sent[0]?.url).toBe("http://127.0.0.1:5000/api/feedback");
    expect(headers.map((h) => h.Authorization)).toEqual(["Bearer first", "Bearer second"]);
    expect(headers.every((h) => h["Content-Type"] === "application/json" && h["idempotency-key"] === "k")).toBe(true);
    expect(sent.map(({ init }) => [init.body, init.credentials, init.cache])).toEqual([
      ['{"kind":"bug"}', "omit", "no-store"],
      ['{"kind":"bug"}', "omit", "no-store"],
    ]);
  });

  it("passes a caller's abort on unchanged", async () => {
    vi.stubGlobal("fetch", async () => {
      throw new DOMException("aborted", "AbortError");
    });
    const controller = new AbortController();
    controller.abort();
    await expect(apiRequest("/workspaces", { signal: controller.signal })).rejects.toMatchObject({ name: "AbortError" });
  });

  it("rejects a 2xx body that is not JSON with the parser's own error", async () => {
    scriptFetch([{ status: 200, body: "<html>" }]);
    await expect(apiRequest("/workspaces")).rejects.toBeInstanceOf(SyntaxError);
  });
});

describe("publicApiRequest and apiDownload", () => {
  it("public requests carry no credentials and never refresh", async () => {
    const sent = scriptFetch([refused(401, "UNAUTHENTICATED")]);
    const provider = provide(FRESH);
    await expect(publicApiRequest("/public/documents/abc")).rejects.toMatchObject({ status: 401 });
    expect((sent[0]?.init.headers as Record<string, string>).Authorization).toBeUndefined();
    expect([sent.length, provider.refreshes(), expiries]).toEqual([1, 0, 0]);
  });

  it("a download refused twice rejects without the expiry event", async () => {
    scriptFetch([refused(401, "UNAUTHENTICATED"), refused(401, "UNAUTHENTICATED")]);
    provide(FRESH);
    await expect(apiDownload("/account/export/archive")).rejects.toMatchObject({ status: 401 });
    expect(expiries).toBe(0);
  });

  it("a download answers the bytes and the file name", async () => {
    scriptFetch([{ status: 200, body: "a,b", headers: { "content-disposition": 'attachment; filename="x.csv"' } }]);
    const file = await apiDownload("/x");
    expect([await file.blob.text(), file.fileName]).toEqual(["a,b", "x.csv"]);
  });
});

describe("requests made while the document is left", () => {
  // The module listens on the window it finds when loaded: load a fresh copy over this test's window.
  async function freshRequest() {
    vi.resetModules();
    const request = await import("./request");
    return request.apiRequest;
  }

  it.each([
    { left: "beforeunload", what: "a small body", body: { html: "<p>fim</p>" }, keepalive: true },
    { left: "pagehide", what: "no body", body: undefined, keepalive: true },
    { left: "beforeunload", what: "a body past the browsers' 64 KiB", body: { html: "x".repeat(70 * 1024) }, keepalive: false },
    { left: null, what: "a small body", body: { html: "<p>fim</p>" }, keepalive: false },
  ])("after $left, $what keeps alive: $keepalive", async ({ left, body, keepalive }) => {
    const apiRequest = await freshRequest();
    const sent = scriptFetch([ok({})]);
    if (left !== null) window.dispatchEvent(new Event(left));
    await apiRequest("/pages/p", body === undefined ? {} : { method: "PUT", body });
    expect(sent[0]?.init.keepalive === true).toBe(keepalive);
  });

  it("a page shown again sends as usual", async () => {
    const apiRequest = await freshRequest();
    const sent = scriptFetch([ok({})]);
    window.dispatchEvent(new Event("pagehide"));
    window.dispatchEvent(new Event("pageshow"));
    await apiRequest("/pages/p", { method: "PUT", body: { html: "<p>de volta</p>" } });
    expect(sent[0]?.init.keepalive).toBeUndefined();
  });
});
