// Page templates, the appearance dialog, a quick action and the workspace's context menus in Chromium against
// the development service: a page made from a template opens with its content (both forms stored), or goes to
// the trash when its content cannot be stored; an emoji picked twice is saved as none, and the palette and the
// page menu open their dialogs.
import type { Page, Request } from "playwright-core";
import { describe, expect, it } from "vitest";
import { PATIENCE, SEEDED, signedIn, useSessionSite, type SessionSite } from "../src/session-site.js";

const ANA = SEEDED.ana.sub;
const WS = "6e1d2c3b-4a59-4867-9b0a-1c2d3e4f5a61";
const NOTES = "6e1d2c3b-0000-4000-8000-0000000000a1";

const FIXTURE = {
  workspaces: [{ id: WS, name: "Equipe" }],
  members: [{ workspaceId: WS, userId: ANA, role: "owner" }],
  documents: [{ id: NOTES, workspaceId: WS, kind: "page", title: "Notas", icon: "📌", createdBy: ANA }],
  pages: [],
};

let site: SessionSite;
useSessionSite({ tokens: { "ana-token": ANA }, fixture: FIXTURE }, (started) => (site = started));

interface Write {
  method: string;
  path: string;
  body: unknown;
}

async function open(path: string): Promise<{ page: Page; writes: Write[] }> {
  const page = await site.open(path, { answers: signedIn(SEEDED.ana, "ana-token") });
  const writes: Write[] = [];
  page.on("request", (request: Request) => {
    if (!request.url().startsWith(site.service.origin) || ["GET", "OPTIONS"].includes(request.method())) return;
    writes.push({ method: request.method(), path: new URL(request.url()).pathname, body: request.postDataJSON() as unknown });
  });
  await page.waitForSelector("[data-slot=document-tree]", PATIENCE);
  return { page, writes };
}

/**
 * Right-clicks the empty space of the sidebar below the tree's rows, once that space is really the tree's:
 * the sidebar's footer and rows move while the workspace loads, and would take a press aimed too early.
 */
async function openSidebarMenu(page: Page): Promise<void> {
  await page.locator("[data-tree-scroll] [role=treeitem]").first().waitFor(PATIENCE);
  const point = () =>
    page.evaluate(() => {
      const tree = document.querySelector("[data-tree-scroll]");
      if (!tree) return null;
      const area = tree.getBoundingClientRect();
      const rows = Math.max(...[...tree.querySelectorAll("[role=treeitem]")].map((row) => row.getBoundingClientRect().bottom));
      const at = { x: area.x + 40, y: (rows + area.bottom) / 2 };
      const hit = document.elementFromPoint(at.x, at.y);
      return hit && tree.contains(hit) && !hit.closest("[role=treeitem]") ? at : null;
    });
  await expect.poll(point, PATIENCE).not.toBeNull();
  const at = await point();
  await page.mouse.click(at?.x ?? 0, at?.y ?? 0, { button: "right" });
}

describe("page templates", () => {
  it("the sidebar's menu opens the templates, and the meeting page opens with its content", async () => {
    const { page, writes } = await open(`/w/${WS}`);
    await openSidebarMenu(page);
    const menu = page.getByRole("menu", { name: "Opções do espaço" });
    await menu.getByRole("menuitem", { name: "Página com modelo" }).click();
    const dialog = page.getByRole("dialog", { name: "Modelos de página" });
    await dialog.locator("[data-template=meeting]").click();
    await page.locator(".vindra-editor h2", { hasText: "Pauta" }).waitFor(PATIENCE);
    expect(await page.locator("[data-title-field]").inputValue()).toBe("Reunião");
    expect(await page.locator(".vindra-editor li", { hasText: "Agendar a próxima conversa" }).count()).toBe(1);
    await expect.poll(() => dialog.count()).toBe(0);

    const created = writes.find((write) => write.method === "POST" && write.path === `/api/workspaces/${WS}/documents`);
    expect(created?.body).toMatchObject({ kind: "page", title: "Reunião", parentId: null, visibility: "workspace" });
    const first = writes.find((write) => write.method === "PUT" && write.path.endsWith("/page-content"));
    const sent = first?.body as { baseRevision: number; payload: { html: string; json: { content: unknown[] } } };
    expect(sent.baseRevision).toBe(0);
    expect(sent.payload.html).toContain("<h2");
    expect(sent.payload.html).toContain("Use este bloco para destacar");
    expect(sent.payload.json.content).toHaveLength(7);
    // Readers of the stored HTML find the template's text.
    const search = await fetch(
      `${site.service.origin}/api/workspaces/${WS}/search?q=${encodeURIComponent("Assuntos principais")}`,
      {
        headers: { authorization: "Bearer ana-token" },
      },
    );
    const found = (await search.json()) as { results: { document: { title: string }; match: string }[] };
    expect(found.results.map((hit) => [hit.document.title, hit.match])).toEqual([["Reunião", "content"]]);
    await page.close();
  });

  it("a page whose content cannot be stored goes to the trash, with one notice", async () => {
    const { page, writes } = await open(`/w/${WS}`);
    await page.route("**/page-content", (route) => (route.request().method() === "PUT" ? route.abort() : route.continue()));
    await openSidebarMenu(page);
    await page.getByRole("menu", { name: "Opções do espaço" }).getByRole("menuitem", { name: "Página com modelo" }).click();
    await page.getByRole("dialog", { name: "Modelos de página" }).locator("[data-template=decision]").click();
    await expect.poll(() => page.getByRole("dialog", { name: "Modelos de página" }).count()).toBe(0);
    await expect.poll(() => writes.filter((write) => write.method === "DELETE").length).toBe(1);
    const created = writes.find((write) => write.method === "POST" && write.path === `/api/workspaces/${WS}/documents`);
    expect(created?.body).toMatchObject({ title: "Decisão" });
    expect(writes.find((write) => write.method === "DELETE")?.path).toMatch(/\/documents\/[0-9a-f-]+$/);
    await expect.poll(() => page.locator("[data-slot=notice]").count()).toBe(1);
    const listed = await fetch(`${site.service.origin}/api/workspaces/${WS}/documents`, {
      headers: { authorization: "Bearer ana-token" },
    });
    const { documents } = (await listed.json()) as { documents: { title: string }[] };
    expect(documents.map((document) => document.title)).toEqual(["Notas"]);
    await page.close();
  });

  it("the palette's quick action opens the templates", async () => {
    const { page } = await open(`/w/${WS}`);
    await page.locator("body").press("Control+k");
    const input = page.locator("#vindra-global-search");
    await input.fill("modelo");
    await page.locator("#vindra-search-results [role=option]", { hasText: "Página com modelo" }).first().click();
    await page.getByRole("dialog", { name: "Modelos de página" }).waitFor();
    expect(await page.getByRole("dialog", { name: "Busca e comandos" }).count()).toBe(0);
    await page.close();
  });
});

describe("the appearance dialog", () => {
  it("opens from the page's menu; an emoji picked twice is saved as none, with the width", async () => {
    const { page, writes } = await open(`/w/${WS}/d/${NOTES}`);
    await page.locator(".vindra-editor").waitFor(PATIENCE);
    await page.locator("[data-document-route]").click({ button: "right", position: { x: 4, y: 4 } });
    await page.getByRole("menu", { name: "Opções da página" }).getByRole("menuitem", { name: "Aparência" }).click();
    const dialog = page.getByRole("dialog", { name: "Aparência" });
    const icons = dialog.getByRole("listbox", { name: "Ícone do documento" });
    expect(await icons.getByRole("option", { selected: true }).innerText()).toBe("📌");
    await icons.getByRole("option", { name: "🚀" }).click();
    await dialog.getByRole("button", { name: "Remover ícone" }).waitFor();
    await icons.getByRole("option", { name: "🚀" }).click();
    expect(await icons.getByRole("option", { selected: true }).count()).toBe(0);
    expect(await dialog.getByRole("button", { name: "Remover ícone" }).count()).toBe(0);
    await dialog.getByRole("radio", { name: "Largura total" }).click();
    await dialog.getByRole("button", { name: "Salvar aparência" }).click();
    await page.getByText("Aparência do documento atualizada.").waitFor();
    await expect.poll(() => dialog.count()).toBe(0);
    expect(writes.filter((write) => write.method === "PATCH").map((write) => write.body)).toEqual([
      { icon: null, pageWidth: "full", version: 1 },
    ]);
    await expect.poll(() => page.locator("[data-page-shell]").getAttribute("data-width")).toBe("full");
    await page.close();
  });

  it("saves after a title save still in flight with the version that save returns", async () => {
    const { page, writes } = await open(`/w/${WS}/d/${NOTES}`);
    await page.locator(".vindra-editor").waitFor(PATIENCE);
    // The title's save is held back until the dialog has been asked to save.
    let release = () => undefined as void;
    const held = new Promise<void>((resolve) => (release = resolve));
    await page.route(`**/api/workspaces/${WS}/documents/${NOTES}`, async (route) => {
      if ((route.request().postDataJSON() as { title?: string } | null)?.title !== undefined) await held;
      await route.continue();
    });
    await page.locator("[data-title-field]").fill("Notas da semana");
    await page.getByRole("button", { name: "Alterar aparência" }).click();
    const dialog = page.getByRole("dialog", { name: "Aparência" });
    await dialog.getByRole("option", { name: "💡" }).click();
    const save = dialog.getByRole("button", { name: "Salvar aparência" });
    expect(await save.isDisabled()).toBe(true);
    release();
    await save.click();
    await page.getByText("Aparência do documento atualizada.").waitFor();
    expect(writes.filter((write) => write.method === "PATCH").map((write) => write.body)).toEqual([
      { title: "Notas da semana", version: 1 },
      { icon: "💡", pageWidth: "standard", version: 2 },
    ]);
    await page.close();
  });
});
