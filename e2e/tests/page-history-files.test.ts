// A page's history and files in Chromium against the development service: the portable file of a page with an
// accented title, downloaded and imported back unchanged; the standalone HTML; an earlier version compared and
// restored; and a local backup promoted to a new revision.
import { readFile } from "node:fs/promises";
import type { Page } from "playwright-core";
import { describe, expect, it } from "vitest";
import { PATIENCE, savePageElsewhere, SEEDED, signedIn, useSessionSite, type SessionSite } from "../src/session-site.js";

const ANA = SEEDED.ana.sub;
const WS = "7b1d2c3e-4f50-4a6b-8c7d-9e0f1a2b3c4d";
const MEETING = "0a1b2c3d-0000-4000-8000-000000000011";

const paragraph = (text: string) => ({ type: "paragraph", content: [{ type: "text", text }] });
const TREE = {
  type: "doc",
  content: [
    { type: "heading", attrs: { level: 2 }, content: [{ type: "text", text: "Pauta" }] },
    paragraph("Decisões da reunião"),
    {
      type: "bulletList",
      content: [{ type: "listItem", content: [paragraph("Orçamento aprovado")] }],
    },
  ],
};

const FIXTURE = {
  workspaces: [{ id: WS, name: "Equipe" }],
  members: [{ workspaceId: WS, userId: ANA, role: "owner" }],
  documents: [{ id: MEETING, workspaceId: WS, kind: "page", title: "Reunião de Ação", createdBy: ANA }],
  pages: [
    {
      documentId: MEETING,
      revisions: [
        { html: "<p>Texto antigo da ata</p>", by: ANA, daysAgo: 2 },
        {
          html: "<h2>Pauta</h2><p>Decisões da reunião</p><ul><li><p>Orçamento aprovado</p></li></ul>",
          json: TREE,
          by: ANA,
          daysAgo: 1,
        },
      ],
    },
  ],
};

let site: SessionSite;
useSessionSite({ tokens: { "ana-token": ANA }, fixture: FIXTURE }, (started) => (site = started));

async function openMeeting(): Promise<Page> {
  const page = await site.open(`/w/${WS}/d/${MEETING}`, { answers: signedIn(SEEDED.ana, "ana-token") });
  await page.locator(".vindra-editor[contenteditable=true]").waitFor(PATIENCE);
  await page.locator(".vindra-editor li", { hasText: "Orçamento aprovado" }).waitFor(PATIENCE);
  return page;
}

async function documentMenu(page: Page, item: string): Promise<void> {
  await page.locator("[data-header-menu]").click();
  await page.getByRole("menuitem", { name: item, exact: true }).click();
}

async function storedContent(): Promise<{ html: string; json: unknown }> {
  const answer = await fetch(`${site.service.origin}/api/workspaces/${WS}/documents/${MEETING}/page-content`, {
    headers: { authorization: "Bearer ana-token" },
  });
  return (await answer.json()) as { html: string; json: unknown };
}
const storedTree = async () => (await storedContent()).json;
const storedHtml = async () => (await storedContent()).html;

describe("portable page file", () => {
  it("“Reunião de Ação” downloads as reuniao-de-acao.vindra.json and imports back unchanged", async () => {
    const page = await openMeeting();
    const downloading = page.waitForEvent("download");
    await documentMenu(page, "Baixar JSON");
    const download = await downloading;
    expect(download.suggestedFilename()).toBe("reuniao-de-acao.vindra.json");
    const path = await download.path();
    const text = await readFile(path, "utf8");
    expect(text.endsWith("}\n")).toBe(true);
    const file = JSON.parse(text) as { format: string; title: string; document: unknown };
    expect(file.format).toBe("vindra.page.document");
    expect(file.title).toBe("Reunião de Ação");
    const before = await page.locator(".vindra-editor").innerText();

    // The body changes, then the file comes back in its place after the question.
    await page.locator(".vindra-editor p", { hasText: "Decisões da reunião" }).click();
    await page.keyboard.press("End");
    await page.keyboard.type(" e mais");
    const chooser = page.waitForEvent("filechooser");
    await documentMenu(page, "Importar");
    await (await chooser).setFiles(path);
    const dialog = page.getByRole("alertdialog", { name: "Importar esta página?" });
    await dialog.waitFor();
    await dialog.getByRole("button", { name: "Importar página" }).click();
    await page.getByText("Página importada. O conteúdo anterior continua no histórico.").waitFor();
    expect(await page.locator(".vindra-editor").innerText()).toBe(before);

    // Saved at once, the stored tree is the file's, unchanged by the round trip.
    await expect.poll(() => storedTree(), PATIENCE).toEqual(file.document);
    await page.close();
  });

  it("a file of another format version is refused with its reason and the page stays", async () => {
    const page = await openMeeting();
    const chooser = page.waitForEvent("filechooser");
    await documentMenu(page, "Importar");
    await (
      await chooser
    ).setFiles({
      name: "futuro.vindra.json",
      mimeType: "application/json",
      buffer: Buffer.from(JSON.stringify({ format: "vindra.page.document", formatVersion: 2, schemaVersion: 1, document: TREE })),
    });
    await page.getByText("Esta versão do formato de página não é suportada").waitFor();
    expect(await page.getByRole("alertdialog").count()).toBe(0);
    await page.close();
  });
});

describe("standalone HTML", () => {
  it("downloads under the page's name and, opened, asks nothing of the network", async () => {
    const page = await openMeeting();
    const downloading = page.waitForEvent("download");
    await documentMenu(page, "Exportar HTML");
    const download = await downloading;
    expect(download.suggestedFilename()).toBe("Reunião de Ação.html");
    const html = await readFile(await download.path(), "utf8");
    expect(html).toContain('<h2 id="secao-1">Pauta</h2>');
    expect(html).toContain("default-src 'none'");

    // Opened from disk, the file loads nothing beyond itself.
    const reader = await site.browser.context.newPage();
    const requests: string[] = [];
    reader.on("request", (request) => requests.push(request.url()));
    await reader.setContent(html);
    await reader.getByRole("heading", { name: "Reunião de Ação", level: 1 }).waitFor();
    expect(requests).toEqual([]);
    await reader.close();
    await page.close();
  });
});

describe("page history", () => {
  /** Without a shared room the page stays in the saving mode. */
  async function withoutRoom(): Promise<void> {
    await site.service.control("/faults", {
      method: "POST",
      path: `/api/workspaces/${WS}/documents/${MEETING}/collaboration-ticket`,
      status: 503,
      count: 1000,
    });
  }

  async function openHistory(page: Page) {
    await page.getByRole("button", { name: "Histórico de versões" }).first().click();
    const dialog = page.locator("[data-history-dialog]");
    await dialog.getByText("LINHA DO TEMPO").waitFor();
    await dialog.locator("[data-version-revision='2']", { hasText: "atual" }).waitFor();
    // A version's size ("1 KB") is never broken across two lines.
    const sizeLines = await dialog
      .locator("[data-version-size]")
      .evaluateAll((sizes) => sizes.map((size) => new Set([...size.getClientRects()].map((rect) => Math.round(rect.top))).size));
    expect(sizeLines.length).toBeGreaterThan(0);
    expect(sizeLines.filter((lines) => lines !== 1)).toEqual([]);
    await dialog.locator("[data-version-revision='1']").click();
    await dialog.getByText("Texto antigo da ata").waitFor();
    return dialog;
  }

  async function restoreSelected(page: Page, dialog: ReturnType<Page["locator"]>) {
    await dialog.getByRole("button", { name: "Restaurar esta versão" }).click();
    const question = page.getByRole("alertdialog", { name: "Restaurar esta versão?" });
    await question.getByRole("button", { name: "Restaurar versão" }).click();
  }

  it.each([
    { mode: "in the shared room", shared: true },
    { mode: "saving alone", shared: false },
  ])("compares an earlier version with the current one and restores it, $mode", async ({ shared }) => {
    if (!shared) await withoutRoom();
    const page = await openMeeting();
    if (shared) await page.locator("[data-page-screen][data-collaborative]").waitFor(PATIENCE);
    const dialog = await openHistory(page);

    await dialog.getByRole("button", { name: "Comparar" }).click();
    // "da" is in both versions; the words around it are this version's alone.
    await dialog.locator(".diff-delete", { hasText: "Texto antigo" }).waitFor();
    await dialog.locator(".diff-equal", { hasText: "da" }).first().waitFor();
    await dialog.locator(".diff-insert", { hasText: "Orçamento aprovado" }).first().waitFor();
    await dialog.getByRole("button", { name: "Lado a lado" }).click();
    expect(await dialog.locator("[data-diff-side='old'] .diff-insert").count()).toBe(0);
    expect(await dialog.locator("[data-diff-side='new'] .diff-delete").count()).toBe(0);

    await restoreSelected(page, dialog);
    await dialog.waitFor({ state: "detached" });
    await page.locator(".vindra-editor p", { hasText: "Texto antigo da ata" }).waitFor(PATIENCE);
    const restore = (await site.service.log()).find((entry) => entry.method === "POST" && entry.path.endsWith("/restore"));
    expect(restore?.status).toBe(200);
    await page.getByText("Versão restaurada. A partir daqui, novas edições continuam normalmente.").waitFor();
    // Restored as a revision of its own; the readers' copy stays the restored version.
    expect(await storedHtml()).toContain("Texto antigo da ata");
    if (shared) {
      await page.locator('[data-save-state="saved"]').waitFor(PATIENCE);
      await page.reload();
      await page.locator("[data-page-screen][data-collaborative]").waitFor(PATIENCE);
      await page.locator(".vindra-editor p", { hasText: "Texto antigo da ata" }).waitFor(PATIENCE);
      expect(await page.locator(".vindra-editor li").count()).toBe(0);
      expect(await storedHtml()).not.toContain("Orçamento aprovado");
    }
    await page.close();
  });

  it("a local backup left by a conflict becomes the draft and, after the reload, a new revision", async () => {
    await withoutRoom();
    const page = await openMeeting();
    const backupKey = `vindra:poc:page:${ANA}:${MEETING}:backup`;
    await page.evaluate(([key, html]) => localStorage.setItem(key!, html!), [backupKey, "<p>Texto guardado no backup</p>"]);
    await page.getByRole("button", { name: "Histórico de versões" }).first().click();
    const section = page.locator("[data-history-backup]");
    await section.getByText("Há um rascunho local que divergiu do servidor (1 KB).", { exact: false }).waitFor();
    const reloaded = page.waitForEvent("load");
    await section.getByRole("button", { name: "Restaurar backup" }).click();
    await reloaded;
    await expect.poll(() => storedHtml(), PATIENCE).toContain("Texto guardado no backup");
    const revisions = (await site.service.log()).filter(
      (entry) => entry.method === "PUT" && entry.path.endsWith("/page-content"),
    );
    expect(revisions.map((entry) => entry.status)).toEqual([200]);
    expect(await page.evaluate((key) => localStorage.getItem(key), backupKey)).toBeNull();
    await page.close();
  });

  it("a restore on a stale revision is refused, said, and the list shows the newer revision", async () => {
    const page = await openMeeting();
    const dialog = await openHistory(page);
    const meeting = { workspaceId: WS, documentId: MEETING, token: "ana-token" };
    expect(await savePageElsewhere(site.service, meeting, 2, "<p>Salvo em outro aparelho</p>")).toBe(200);
    await restoreSelected(page, dialog);
    await dialog.locator("[data-version-revision='3']", { hasText: "atual" }).waitFor(PATIENCE);
    await page.getByText("Esta página foi atualizada em outra sessão. Revise ou recarregue.").waitFor();
    expect(await dialog.isVisible()).toBe(true);
    const restore = (await site.service.log()).find((entry) => entry.method === "POST" && entry.path.endsWith("/restore"));
    expect(restore?.status).toBe(409);
    await page.close();
  });
});
