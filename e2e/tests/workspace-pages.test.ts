// The workspace pages, the invitation pages and the share dialog in Chromium with the stand-in bridge and the
// real development service: a page's route reading what it needs side by side, invitations refused before and
// by the service, the last owner's role, the typed confirmation of a workspace's deletion, a share form rebuilt
// after a stale save, and publication.
import type { Page, Request, Route } from "playwright-core";
import { describe, expect, it } from "vitest";
import { PATIENCE, SEEDED, signedIn, useSessionSite, type SessionSite } from "../src/session-site.js";

const TOKENS = { "ana-token": SEEDED.ana.sub, "oliver-token": SEEDED.oliver.sub, "lucia-token": SEEDED.lucia.sub };
const DAY = 86_400_000;
// Lucía, who takes part in no workspace of Oliver's.
const asLucia = {
  ...signedIn(SEEDED.ana, "lucia-token"),
  desktop_auth_session: { user: { sub: SEEDED.lucia.sub, name: SEEDED.lucia.name, email: SEEDED.lucia.email, picture: null } },
};
// The public web address the client is built with when no other is given.
const PUBLIC_ORIGIN = "http://127.0.0.1:5000";

let site: SessionSite;
useSessionSite({ tokens: TOKENS }, (started) => (site = started));

/** A request to the service as one of the seeded accounts. */
async function api<T>(token: keyof typeof TOKENS, method: string, path: string, body?: unknown): Promise<T> {
  const answer = await fetch(`${site.service.origin}/api${path}`, {
    method,
    headers: { authorization: `Bearer ${token}`, ...(body === undefined ? {} : { "content-type": "application/json" }) },
    ...(body === undefined ? {} : { body: JSON.stringify(body) }),
  });
  if (!answer.ok) throw new Error(`${method} ${path}: ${answer.status} ${await answer.text()}`);
  return (await answer.json()) as T;
}

/** Opens a path signed in as Ana, recording the requests sent to the service other than reads. */
async function openAsAna(path: string): Promise<{ page: Page; writes: { method: string; path: string }[] }> {
  const page = await site.open(path, { answers: signedIn(SEEDED.ana, "ana-token") });
  const writes: { method: string; path: string }[] = [];
  page.on("request", (request: Request) => {
    if (!request.url().startsWith(site.service.origin) || ["GET", "OPTIONS"].includes(request.method())) return;
    writes.push({ method: request.method(), path: new URL(request.url()).pathname });
  });
  return { page, writes };
}

const ROADMAP_TICKET = `/documents/${SEEDED.roadmap}/collaboration-ticket`;

/** The next request for the roadmap page's room ticket, which carries the whole shared page. */
const roadmapTicketAsked = () =>
  site.browser.context.waitForEvent("request", {
    predicate: (request) => request.method() === "POST" && request.url().endsWith(ROADMAP_TICKET),
    ...PATIENCE,
  });

/** How many tickets the roadmap page's room was given, once the page is editable. */
async function roadmapTicketsOnceEditable(page: Page): Promise<number> {
  await page.locator(`[data-collaborative] .vindra-editor[contenteditable=true]`).waitFor(PATIENCE);
  return (await site.service.log()).filter((entry) => entry.method === "POST" && entry.path.endsWith(ROADMAP_TICKET)).length;
}

describe("a page's route", () => {
  it("asks for the documents, the page's access and its screen's code while the workspace's answer is on its way, each once", async () => {
    const context = site.browser.context;
    const workspace = `${site.service.origin}/api/workspaces/${SEEDED.product}`;
    const held: Route[] = [];
    await context.route(workspace, (route) => void held.push(route));
    const asked = (path: RegExp) =>
      context.waitForEvent("request", { predicate: (request) => path.test(new URL(request.url()).pathname), ...PATIENCE });
    const beside = Promise.all([
      asked(new RegExp(`/workspaces/${SEEDED.product}/documents$`)),
      asked(new RegExp(`/documents/${SEEDED.roadmap}/access$`)),
      asked(/\/page-screen-[\w-]+\.js$/),
    ]);
    const page = await site.open(`/w/${SEEDED.product}/d/${SEEDED.roadmap}`, { answers: signedIn(SEEDED.ana, "ana-token") });
    try {
      await beside;
      expect(held).toHaveLength(1);
    } finally {
      await Promise.all(held.map((route) => route.continue()));
      await context.unroute(workspace);
    }
    await page.locator(`[data-page-screen="${SEEDED.roadmap}"] .vindra-editor`).waitFor(PATIENCE);
    const reads = (await site.service.log())
      .filter((entry) => entry.method === "GET" && entry.path.startsWith(`/api/workspaces/${SEEDED.product}`))
      .map((entry) => entry.path.slice(`/api/workspaces/${SEEDED.product}`.length));
    expect(reads.filter((path) => ["", "/documents", `/documents/${SEEDED.roadmap}/access`].includes(path)).sort()).toEqual([
      "",
      "/documents",
      `/documents/${SEEDED.roadmap}/access`,
    ]);
    await page.close();
  });

  it("asks for the page's room ticket, the whole shared page, before the page's code has come, and only once", async () => {
    const context = site.browser.context;
    const screenCode = /\/page-screen-[\w-]+\.js$/;
    const held: Route[] = [];
    let screenCodeAsked = () => {};
    const screenCodeHeld = new Promise<void>((done) => (screenCodeAsked = done));
    await context.route(screenCode, (route) => {
      held.push(route);
      screenCodeAsked();
    });
    const ticket = roadmapTicketAsked();
    const page = await site.open(`/w/${SEEDED.product}/d/${SEEDED.roadmap}`, { answers: signedIn(SEEDED.ana, "ana-token") });
    try {
      // The screen's code is held until the ticket is asked for: the ticket does not wait for it.
      await Promise.all([ticket, screenCodeHeld]);
    } finally {
      await Promise.all(held.map((route) => route.continue()));
      await context.unroute(screenCode);
    }
    expect(await roadmapTicketsOnceEditable(page)).toBe(1);
    await page.close();
  });

  it("asks for the ticket ahead when a link read ahead on hover is then clicked", async () => {
    const page = await site.open(`/w/${SEEDED.product}/overview`, { answers: signedIn(SEEDED.ana, "ana-token") });
    const context = site.browser.context;
    const screenCode = /\/page-screen-[\w-]+\.js$/;
    const held: Route[] = [];
    await context.route(screenCode, (route) => void held.push(route));
    try {
      const link = page.locator(`[data-recent-document="${SEEDED.roadmap}"]`);
      // The hover reads the route ahead, the page's screen code with it.
      const readAhead = context.waitForEvent("request", { predicate: (request) => screenCode.test(request.url()), ...PATIENCE });
      await link.hover();
      await readAhead;
      const ticket = roadmapTicketAsked();
      await link.click();
      await ticket;
    } finally {
      await Promise.all(held.map((route) => route.continue()));
      await context.unroute(screenCode);
    }
    expect(await roadmapTicketsOnceEditable(page)).toBe(1);
    await page.close();
  });
});

describe("invitation pages", () => {
  it("an invitation link without a token says so and asks nothing of the service", async () => {
    const { page } = await openAsAna("/invite/document");
    await page.getByRole("heading", { name: "Convite inválido" }).waitFor();
    await page.getByRole("link", { name: "Meus espaços" }).waitFor();
    expect((await site.service.log()).filter((entry) => entry.path.startsWith("/api/invites"))).toEqual([]);
    await page.close();
  });

  it("an expired invitation is refused once, without a retry, and its token leaves the address", async () => {
    // Oliver invites to Marketing; the service's clock then passes the seven days.
    const invite = await api<{ token: string }>("oliver-token", "POST", `/workspaces/${SEEDED.marketing}/invites`, {
      role: "viewer",
    });
    await site.service.control("/clock", { now: new Date(Date.now() + 7 * DAY + 60_000).toISOString() });
    const page = await site.open(`/invite?token=${encodeURIComponent(invite.token)}`, { answers: asLucia });
    const heading = page.getByRole("heading", { name: "Convite expirado" });
    await heading.waitFor();
    await expect.poll(() => heading.evaluate((element) => element === document.activeElement)).toBe(true);
    expect(await page.getByText("Este convite expirou. Peça a quem convidou que envie um novo link.").count()).toBe(1);
    expect(await page.getByRole("button", { name: "Tentar novamente" }).count()).toBe(0);
    expect(new URL(page.url()).search).toBe("");
    const accepts = (await site.service.log()).filter(
      (entry) => entry.path === "/api/invites/accept" && entry.method !== "OPTIONS",
    );
    expect(accepts.map((entry) => [entry.method, entry.status])).toEqual([["POST", 410]]);
    await page.close();
  });
});

describe("workspace settings", () => {
  it("the sole owner's role cannot change and says why", async () => {
    // In Ana's personal workspace she is the only member, and its only owner.
    const { page } = await openAsAna(`/w/${"41740bf8-dfab-4c6c-8777-40173e90a6e9"}/settings?tab=people`);
    const select = page.getByRole("combobox", { name: "Papel de Ana Souza" });
    await select.waitFor();
    expect(await select.isDisabled()).toBe(true);
    await page.getByText("Último proprietário").waitFor();
    await page.locator("[data-explained]").hover();
    await page
      .getByRole("tooltip")
      .filter({ hasText: "Promova outra pessoa a proprietário antes de alterar este papel" })
      .first()
      .waitFor();
    expect(await page.getByRole("button", { name: "Remover Ana Souza" }).isDisabled()).toBe(true);
    await page.close();
  });

  it("deleting a workspace waits for its exact name", async () => {
    const { page, writes } = await openAsAna(`/w/${SEEDED.product}/settings`);
    await page.getByRole("button", { name: "Excluir espaço" }).click();
    const dialog = page.getByRole("alertdialog");
    const confirm = dialog.getByRole("button", { name: "Excluir espaço" });
    const field = dialog.getByLabel("Digite “Produto Vindra” para confirmar");
    expect(await confirm.isDisabled()).toBe(true);
    await field.fill("Produto");
    expect(await confirm.isDisabled()).toBe(true);
    await field.fill("Produto Vindra");
    expect(await confirm.isEnabled()).toBe(true);
    await confirm.click();
    await page.waitForURL((url) => url.pathname === "/");
    await page.getByText("“Produto Vindra” foi excluído permanentemente.").waitFor();
    expect(writes).toEqual([{ method: "DELETE", path: `/api/workspaces/${SEEDED.product}` }]);
    await page.close();
  });
});

describe("trash", () => {
  const OLD_DRAFT = "a73c325b-e263-4d74-9caa-bdda689cd75b"; // 40 days in the trash
  const RECENT = "dbef36c0-ae2c-4032-867a-69e55bd1f893"; // 2 days in the trash

  it("purging the expired documents drops the local drafts of those alone", async () => {
    const drafts = [OLD_DRAFT, RECENT].map((id) => `vindra:poc:page:${SEEDED.ana.sub}:${id}`);
    const page = await site.open(`/w/${SEEDED.product}/settings?tab=trash`, { answers: signedIn(SEEDED.ana, "ana-token") });
    await page.evaluate((keys) => keys.forEach((key) => localStorage.setItem(key, "{}")), drafts);
    await page.getByRole("button", { name: "Expurgar vencidos" }).click();
    await page.getByRole("alertdialog").getByRole("button", { name: "Expurgar vencidos" }).click();
    await page.getByText("1 documento vencido foi excluído permanentemente.").waitFor();
    const left = await page.evaluate(() => Object.keys(localStorage).filter((key) => key.startsWith("vindra:poc:page:")));
    expect(left).toEqual([drafts[1]]);
    expect(
      await page.locator("[data-trashed]").evaluateAll((rows) => rows.map((row) => row.getAttribute("data-trashed"))),
    ).toEqual([RECENT]);
    await page.close();
  });
});

describe("share dialog", () => {
  const NOTES = "8232a2a8-6725-4666-a6e3-45134bc4f312"; // Ana's restricted page in Produto Vindra

  async function openShare(documentId: string): Promise<Page> {
    const { page } = await openAsAna(`/w/${SEEDED.product}/d/${documentId}`);
    await page.getByRole("button", { name: /^Compartilhar documento/ }).click();
    await page.locator("[data-share-form]").waitFor();
    return page;
  }

  it("a save refused for a stale access version drops the choices and shows the rules read anew", async () => {
    const page = await openShare(NOTES);
    await page.getByRole("combobox", { name: "Acesso de Oliver Bennett" }).click();
    await page.getByRole("option", { name: "Pode editar" }).click();
    // Meanwhile the access changes elsewhere: Lucía is granted editing.
    await api("ana-token", "PUT", `/workspaces/${SEEDED.product}/documents/${NOTES}/access`, {
      visibility: "restricted",
      grants: [{ userId: SEEDED.lucia.sub, permission: "edit" }],
      aclVersion: 1,
    });
    await page.getByRole("button", { name: "Salvar acesso" }).click();
    await page.getByText("As permissões foram atualizadas recentemente. Recarregue e tente de novo.").waitFor();
    await page.locator("[data-share-form='2']").waitFor();
    expect(await page.getByRole("combobox", { name: "Acesso de Lucía Fernández" }).getAttribute("data-value")).toBe("edit");
    expect(await page.getByRole("combobox", { name: "Acesso de Oliver Bennett" }).getAttribute("data-value")).toBe("none");
    expect(await page.getByRole("dialog").isVisible()).toBe(true);
    await page.close();
  });

  it("publishing shows the public link on the public web address; cancelling the unpublish sends nothing", async () => {
    const page = await openShare(SEEDED.roadmap);
    await page.getByRole("button", { name: "Publicar página" }).click();
    await page.getByText("Documento publicado.").waitFor();
    const state = await api<{ publication: { token: string } }>(
      "ana-token",
      "GET",
      `/workspaces/${SEEDED.product}/documents/${SEEDED.roadmap}/publication`,
    );
    expect(await page.locator("[data-public-link]").textContent()).toBe(`${PUBLIC_ORIGIN}/p/${state.publication.token}`);

    const unpublishes: string[] = [];
    page.on("request", (request) => {
      if (request.method() === "DELETE") unpublishes.push(request.url());
    });
    await page.getByRole("button", { name: "Despublicar" }).click();
    const question = page.getByRole("alertdialog");
    await question.getByText("Despublicar este documento? O link deixará de funcionar imediatamente.").waitFor();
    await question.getByRole("button", { name: "Cancelar" }).click();
    await question.waitFor({ state: "detached" });
    expect(unpublishes).toEqual([]);
    await page.close();
  });
});
