// @vitest-environment happy-dom
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { ApiRequestError } from "../../../api/client/error";
import { documentSessionConformance } from "@vindra/session/cases";
import type { PageContent } from "../outside";
import { pageDraftKeys, readDraft, refreshConfirmedCopy, stashBackup } from "./drafts";
import { classifySaveFailure, SAVE_FAILURE_MESSAGES } from "./failures";
import { LOAD_MESSAGES, PagePersistence, SAVE_DEBOUNCE_MS, type PersistenceHost } from "./page-persistence";
import { sameContent } from "./same-content";

const DOC = { id: "0a1b2c3d-0000-4000-8000-0000000000aa", workspaceId: "ws", generation: 1, contentSchemaVersion: 1 };

/** Browser storage in memory; one with a quota refuses any value longer than it, as a full storage would. */
function memoryStorage(quota = Infinity): Storage {
  const items = new Map<string, string>();
  return {
    get length() {
      return items.size;
    },
    key: (index) => [...items.keys()][index] ?? null,
    getItem: (key) => items.get(key) ?? null,
    setItem: (key, value) => {
      if (value.length > quota) throw new DOMException("full", "QuotaExceededError");
      items.set(key, value);
    },
    removeItem: (key) => void items.delete(key),
    clear: () => items.clear(),
  };
}

const content = (revision: number, html: string): PageContent => ({
  documentId: DOC.id,
  generation: 1,
  engine: "vindra.page.html",
  schemaVersion: 1,
  revision,
  html,
  json: null,
  checksum: null,
  byteSize: html.length,
  updatedAt: null,
  updatedBy: null,
});

interface Pending {
  body: { baseRevision: number; payload: { html: string } };
  resolve: (value: PageContent) => void;
  reject: (error: unknown) => void;
}

function setUp(subject = "ana", store = memoryStorage()) {
  const keys = pageDraftKeys(subject, DOC.id);
  const puts: Pending[] = [];
  const notices: [string, string][] = [];
  let html = "<p></p>";
  const host: PersistenceHost = {
    document: DOC,
    readOnly: false,
    keys,
    store,
    write: (baseRevision, body) =>
      new Promise((resolve, reject) => puts.push({ body: { baseRevision, payload: body }, resolve, reject })),
    notify: (message, tone) => notices.push([message, tone]),
    changed: () => undefined,
    now: () => 1_000,
    reloadWindow: () => undefined,
  };
  const persistence = new PagePersistence(host);
  const editor = { body: vi.fn(() => ({ html })), settle: vi.fn(), apply: vi.fn() };
  const type = (next: string) => {
    html = next;
    persistence.scheduleSave();
  };
  return { store, keys, puts, notices, persistence, editor, type };
}

async function loaded(subject?: string, server = content(3, "<p>servidor</p>")) {
  const env = setUp(subject);
  await env.persistence.load(async () => server);
  env.persistence.attach(env.editor);
  return env;
}

beforeEach(() => vi.useFakeTimers());
afterEach(() => vi.useRealTimers());

describe("save failures", () => {
  it.each([
    [new ApiRequestError({ status: 409, code: "ANY", message: "" }), "conflict", false],
    [new ApiRequestError({ status: 400, code: "PAGE_CONTENT_CONFLICT", message: "" }), "conflict", false],
    [new ApiRequestError({ status: 413, code: "ANY", message: "" }), "too-large", false],
    [new ApiRequestError({ status: 400, code: "CONTENT_TOO_LARGE", message: "" }), "too-large", false],
    [new ApiRequestError({ status: 400, code: "PAYLOAD_TOO_LARGE", message: "" }), "too-large", false],
    [new ApiRequestError({ status: 500, code: "INTERNAL", message: "" }), "transient", true],
    [new TypeError("offline"), "transient", true],
  ] as const)("%s is %s", (error, kind, retryable) => {
    expect(classifySaveFailure(error)).toEqual({ kind, retryable, message: SAVE_FAILURE_MESSAGES[kind] });
  });
});

describe("draft keys", () => {
  it.each([
    ["ana souza", "vindra:poc:page:ana_souza:"],
    ["", "vindra:poc:page:anon:"],
    ["tenant:ana", "vindra:poc:page:tenant_ana:"],
    ["  ana@x.test ", "vindra:poc:page:ana@x.test:"],
  ])("the subject %j keys drafts under %j", (subject, prefix) => {
    expect(pageDraftKeys(subject, DOC.id).base).toBe(`${prefix}${DOC.id}`);
  });

  it("keeps an earlier, different backup aside instead of overwriting it", () => {
    const store = memoryStorage();
    const keys = pageDraftKeys("ana", DOC.id);
    expect(stashBackup(keys, "<p>primeiro</p>", sameContent, store)).toBe(true);
    expect(stashBackup(keys, "<p >primeiro</p>", sameContent, store)).toBe(true);
    expect(store.getItem(keys.previousBackup)).toBeNull();
    expect(stashBackup(keys, "<p>segundo</p>", sameContent, store)).toBe(true);
    expect([store.getItem(keys.backup), store.getItem(keys.previousBackup)]).toEqual(["<p>segundo</p>", "<p>primeiro</p>"]);
  });

  it.each<{ case: string; draft: Partial<Record<"base" | "dirty" | "revision", string>>; written: boolean }>([
    { case: "no copy yet", draft: {}, written: true },
    { case: "an older confirmed copy", draft: { base: "<p>antigo</p>" }, written: true },
    { case: "the same confirmed copy", draft: { base: "<p>atual</p>" }, written: false },
    { case: "a copy marked with a revision", draft: { base: "<p>atual</p>", revision: "2" }, written: true },
    {
      case: "a draft the service never confirmed",
      draft: { base: "<p>rascunho</p>", dirty: "1", revision: "3" },
      written: false,
    },
  ])("makes the page the confirmed copy over $case: $written", ({ draft, written }) => {
    const store = memoryStorage();
    const keys = pageDraftKeys("ana", DOC.id);
    for (const [key, value] of Object.entries(draft)) store.setItem(keys[key as keyof typeof draft], value);
    const before = readDraft(keys, store);
    expect(refreshConfirmedCopy(keys, "<p>atual</p>", store)).toBe(written);
    expect(readDraft(keys, store)).toEqual(written ? { html: "<p>atual</p>", dirty: false, revision: null } : before);
  });

  it("compares content, not how it was written", () => {
    expect(sameContent("", "<p></p>")).toBe(true);
    expect(sameContent("<p>a &amp; b</p>", "<p>a &#38; b</p>")).toBe(true);
    expect(sameContent("<p>a</p>", "<p>b</p>")).toBe(false);
  });
});

describe("the save queue", () => {
  it("sends one write for a burst of changes, based on the loaded revision, and confirms the draft", async () => {
    const { puts, type, store, keys, editor } = await loaded();
    for (const text of ["a", "ab", "abc", "abcd", "abcde"]) type(`<p>${text}</p>`);
    // The content is read from the editor once, with the save; the stored copy stays the confirmed one until then.
    expect(readDraft(keys, store)).toEqual({ html: "<p>servidor</p>", dirty: false, revision: null });
    expect(editor.body).not.toHaveBeenCalled();
    await vi.advanceTimersByTimeAsync(499);
    expect(puts).toHaveLength(0);
    await vi.advanceTimersByTimeAsync(1);
    expect(editor.body).toHaveBeenCalledTimes(1);
    expect(readDraft(keys, store)).toEqual({ html: "<p>abcde</p>", dirty: true, revision: 3 });
    expect(puts.map((put) => [put.body.baseRevision, put.body.payload.html])).toEqual([[3, "<p>abcde</p>"]]);
    puts[0]!.resolve(content(4, "<p>abcde</p>"));
    await vi.advanceTimersByTimeAsync(0);
    expect(readDraft(keys, store)).toEqual({ html: "<p>abcde</p>", dirty: false, revision: null });
  });

  it("sends exactly one more write with the latest text after changes during a write", async () => {
    const { puts, type, persistence } = await loaded();
    type("<p>1</p>");
    await vi.advanceTimersByTimeAsync(500);
    type("<p>12</p>");
    await vi.advanceTimersByTimeAsync(500);
    type("<p>123</p>");
    await vi.advanceTimersByTimeAsync(500);
    expect(puts).toHaveLength(1);
    puts[0]!.resolve(content(4, "<p>1</p>"));
    await vi.advanceTimersByTimeAsync(0);
    expect(puts.map((put) => [put.body.baseRevision, put.body.payload.html])).toEqual([
      [3, "<p>1</p>"],
      [4, "<p>123</p>"],
    ]);
    puts[1]!.resolve(content(5, "<p>123</p>"));
    await vi.advanceTimersByTimeAsync(0);
    expect(persistence.view().saveState).toBe("saved");
  });

  it("stops for good on a conflict: draft and backup keep the latest text, nothing more is sent", async () => {
    const { puts, type, persistence, store, keys } = await loaded();
    type("<p>meu texto</p>");
    await vi.advanceTimersByTimeAsync(500);
    type("<p>meu texto e mais</p>");
    puts[0]!.reject(new ApiRequestError({ status: 409, code: "PAGE_CONTENT_CONFLICT", message: "" }));
    await vi.advanceTimersByTimeAsync(0);
    expect(persistence.view()).toMatchObject({ saveState: "conflict", conflict: { baseRevision: 3, backupWritten: true } });
    expect(store.getItem(keys.backup)).toBe("<p>meu texto e mais</p>");
    type("<p>meu texto e mais ainda</p>");
    persistence.flushSave();
    await vi.advanceTimersByTimeAsync(2_000);
    expect(puts).toHaveLength(1);
    expect(readDraft(keys, store)).toEqual({ html: "<p>meu texto e mais ainda</p>", dirty: true, revision: 3 });
  });

  it("saves what an editor going away holds before the pause is over", async () => {
    const { puts, type, persistence, store, keys } = await loaded();
    type("<p>última frase</p>");
    persistence.attach(null);
    expect(readDraft(keys, store)).toEqual({ html: "<p>última frase</p>", dirty: true, revision: 3 });
    expect(puts.map((put) => put.body.payload.html)).toEqual(["<p>última frase</p>"]);
  });

  it("answers a wait for the page's edits once they are saved, or once saving stops", async () => {
    const { puts, type, persistence } = await loaded();
    let settled = 0;
    await persistence.flushed().then(() => (settled += 1));
    expect(settled).toBe(1);
    // An edit not yet sent: the wait sends it at once and ends with its answer.
    type("<p>bloco novo</p>");
    void persistence.flushed().then(() => (settled += 1));
    expect(puts).toHaveLength(1);
    await vi.advanceTimersByTimeAsync(0);
    expect(settled).toBe(1);
    puts[0]!.resolve(content(4, "<p>bloco novo</p>"));
    await vi.advanceTimersByTimeAsync(0);
    expect(settled).toBe(2);
    type("<p>outro</p>");
    void persistence.flushed().then(() => (settled += 1));
    puts[1]!.reject(new TypeError("rede"));
    await vi.advanceTimersByTimeAsync(0);
    expect(settled).toBe(3);
  });

  it("saves a character the editor shows but has not taken yet when the page is saved at once", async () => {
    const { puts, type, persistence, editor } = await loaded();
    // The first key after a save: shown at once, its change raised only once the editor takes it.
    editor.settle.mockImplementationOnce(() => type("<p>servidor!</p>"));
    let settled = false;
    void persistence.flushed().then(() => (settled = true));
    expect(puts.map((put) => put.body.payload.html)).toEqual(["<p>servidor!</p>"]);
    puts[0]!.resolve(content(4, "<p>servidor!</p>"));
    await vi.advanceTimersByTimeAsync(0);
    expect(settled).toBe(true);
  });

  it("keeps a transient failure for a retry and a too-large one without", async () => {
    const { puts, type, persistence } = await loaded();
    type("<p>x</p>");
    await vi.advanceTimersByTimeAsync(500);
    puts[0]!.reject(new ApiRequestError({ status: 413, code: "CONTENT_TOO_LARGE", message: "" }));
    await vi.advanceTimersByTimeAsync(0);
    expect(persistence.view()).toMatchObject({ saveState: "error", failure: { kind: "too-large", retryable: false } });
    persistence.retrySave();
    expect(puts).toHaveLength(2);
    puts[1]!.reject(new TypeError("rede"));
    await vi.advanceTimersByTimeAsync(0);
    expect(persistence.view().failure?.kind).toBe("transient");
  });
});

describe("a draft storage refused to keep", () => {
  // Storage takes the short texts here and refuses the long ones, as a full one refuses a grown page.
  const QUOTA = 40;
  const long = (text: string) => `<p>${text.padEnd(QUOTA, ".")}</p>`;
  const olderCopy = "<p>cópia antiga</p>";

  /** A screen over a storage holding an older confirmed copy, which a read of the long page could not replace. */
  async function overOlderCopy() {
    const store = memoryStorage(QUOTA);
    const first = setUp("ana", store);
    store.setItem(first.keys.base, olderCopy);
    await first.persistence.load(async () => content(3, long("revisão 3")));
    first.persistence.attach(first.editor);
    expect(readDraft(first.keys, store)).toEqual({ html: olderCopy, dirty: false, revision: null });
    return { store, first };
  }

  it("never makes an older copy the next load's draft: the page as the service holds it opens and nothing is sent", async () => {
    const { store, first } = await overOlderCopy();
    first.type(long("digitado"));
    await vi.advanceTimersByTimeAsync(500);
    expect(first.notices.at(-1)?.[1]).toBe("error");
    // The window ends before the service answers.
    first.persistence.dispose();
    const next = setUp("ana", store);
    expect(await next.persistence.load(async () => content(3, long("revisão 3")))).toBe(long("revisão 3"));
    next.persistence.attach(next.editor);
    expect(next.puts).toEqual([]);
    expect(store.getItem(next.keys.backup)).toBeNull();
  });

  it("types over an older copy shown after a failed read on revision 0, so the service refuses it as a conflict", async () => {
    const { store, first } = await overOlderCopy();
    first.type(long("digitado"));
    await vi.advanceTimersByTimeAsync(500);
    first.persistence.dispose();
    const next = setUp("ana", store);
    expect(await next.persistence.load(() => Promise.reject(new TypeError("rede")))).toBe(olderCopy);
    next.persistence.attach(next.editor);
    next.type("<p>mais</p>");
    next.persistence.flushSave();
    expect(next.puts.map((put) => put.body.baseRevision)).toEqual([0]);
  });

  it.each([
    // A text stored after the confirmed one holds more than the service: it goes on from the new revision.
    {
      case: "a draft stored after the confirmed write",
      texts: ["<p>a</p>", "<p>ab</p>", long("abc")],
      draft: { html: "<p>ab</p>", dirty: true, revision: 4 },
    },
    // The confirmed text itself was refused: what is stored is older than the service's and holds nothing more.
    {
      case: "only a draft older than the confirmed write",
      texts: ["<p>a</p>", long("ab")],
      draft: { html: "<p>a</p>", dirty: false, revision: null },
    },
  ])("after a write confirmed while more is typed, keeps $case as it stands", async ({ texts, draft }) => {
    const env = setUp("ana", memoryStorage(QUOTA));
    await env.persistence.load(async () => content(3, "<p>servidor</p>"));
    env.persistence.attach(env.editor);
    for (const text of texts) {
      env.type(text);
      await vi.advanceTimersByTimeAsync(500);
    }
    env.type("<p>ainda digitando</p>");
    const confirmed = env.puts.at(-1)!;
    confirmed.resolve(content(4, confirmed.body.payload.html));
    await vi.advanceTimersByTimeAsync(0);
    expect(readDraft(env.keys, env.store)).toEqual(draft);
  });
});

describe("loading", () => {
  it("loads an unconfirmed draft of the same revision and saves it at once", async () => {
    const env = setUp();
    env.store.setItem(env.keys.base, "<p>rascunho</p>");
    env.store.setItem(env.keys.dirty, "1");
    env.store.setItem(env.keys.revision, "3");
    expect(await env.persistence.load(async () => content(3, "<p>servidor</p>"))).toBe("<p>rascunho</p>");
    env.persistence.attach(env.editor);
    expect(env.puts.map((put) => put.body.baseRevision)).toEqual([3]);
  });

  it("keeps an unconfirmed draft of an older revision as the backup and loads the service's content", async () => {
    const env = setUp();
    env.store.setItem(env.keys.base, "<p>antigo</p>");
    env.store.setItem(env.keys.dirty, "1");
    env.store.setItem(env.keys.revision, "2");
    expect(await env.persistence.load(async () => content(3, "<p>servidor</p>"))).toBe("<p>servidor</p>");
    expect(env.store.getItem(env.keys.backup)).toBe("<p>antigo</p>");
    expect(env.notices).toEqual([[LOAD_MESSAGES.foreignDraftKept, "info"]]);
    expect(readDraft(env.keys, env.store)).toEqual({ html: "<p>servidor</p>", dirty: false, revision: null });
  });

  it("replaces a confirmed draft quietly: it is no work of its own and must not displace a real backup", async () => {
    const env = setUp();
    env.store.setItem(env.keys.base, "<p>confirmado</p>");
    env.store.setItem(env.keys.backup, "<p>backup do conflito</p>");
    await env.persistence.load(async () => content(5, "<p>servidor</p>"));
    expect(env.notices).toEqual([]);
    expect(env.store.getItem(env.keys.backup)).toBe("<p>backup do conflito</p>");
  });

  it("keeps the page's copy as it is when it holds the service's content already, and replaces it otherwise", async () => {
    const env = setUp();
    env.store.setItem(env.keys.base, "<p>servidor</p>");
    const written = vi.spyOn(env.store, "setItem");
    await env.persistence.load(async () => content(3, "<p>servidor</p>"));
    expect(written).not.toHaveBeenCalled();
    await env.persistence.load(async () => content(4, "<p>novo</p>"));
    expect(written).toHaveBeenCalledWith(env.keys.base, "<p>novo</p>");
    expect(readDraft(env.keys, env.store)).toEqual({ html: "<p>novo</p>", dirty: false, revision: null });
  });

  it.each<{ case: string; draft: Partial<Record<"base" | "dirty" | "revision", string>> }>([
    { case: "no copy yet", draft: {} },
    { case: "an unconfirmed copy of the same content", draft: { base: "<p>servidor</p>", dirty: "1", revision: "3" } },
    { case: "a copy marked with a revision", draft: { base: "<p>servidor</p>", revision: "2" } },
  ])("writes the service's content as the confirmed copy over $case", async ({ draft }) => {
    const env = setUp();
    for (const [key, value] of Object.entries(draft)) env.store.setItem(env.keys[key as keyof typeof draft], value);
    await env.persistence.load(async () => content(3, "<p>servidor</p>"));
    expect(readDraft(env.keys, env.store)).toEqual({ html: "<p>servidor</p>", dirty: false, revision: null });
  });

  it("opens an empty page in error without the service and without a draft", async () => {
    const env = setUp();
    expect(await env.persistence.load(() => Promise.reject(new TypeError("rede")))).toBe("<p></p>");
    expect(env.persistence.view().saveState).toBe("error");
    expect(env.persistence.readFailed).toBe(true);
    expect(env.notices).toEqual([[LOAD_MESSAGES.failedNoDraft, "error"]]);
    await env.persistence.load(async () => content(3, "<p>servidor</p>"));
    expect(env.persistence.readFailed).toBe(false);
  });
});

documentSessionConformance({
  name: "a page saved alone",
  pauseMs: SAVE_DEBOUNCE_MS,
  conflict: new ApiRequestError({ status: 409, code: "PAGE_CONTENT_CONFLICT", message: "" }),
  open: async (service) => {
    const store = memoryStorage();
    const paragraph = (text: string) => `<p>${text}</p>`;
    let html = "";
    // Each screen of the page over the same browser storage: reading the page again opens a new one.
    const screen = async () => {
      const persistence = new PagePersistence({
        document: DOC,
        readOnly: false,
        keys: pageDraftKeys("ana", DOC.id),
        store,
        write: async (baseRevision, body) => {
          const { revision } = await service.write(baseRevision, body.html.replace(/^<p>|<\/p>$/g, ""));
          return content(revision, body.html);
        },
        notify: () => undefined,
        changed: () => undefined,
        now: () => 1_000,
        reloadWindow: () => undefined,
      });
      const stored = await service.load();
      html = String(await persistence.load(async () => content(stored.revision, paragraph(stored.text))));
      persistence.attach({ body: () => ({ html }), settle: () => undefined, apply: () => undefined });
      return persistence;
    };
    let persistence = await screen();
    return {
      type: (text) => {
        html = paragraph(text);
        persistence.scheduleSave();
      },
      leave: () => persistence.flushed(),
      reload: async () => {
        persistence.reloadFromServer();
        persistence.dispose();
        persistence = await screen();
      },
      conflicted: () => persistence.view().saveState === "conflict",
    };
  },
});
