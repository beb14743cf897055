// The account pages in Chromium with the stand-in bridge and the real development service: the short address
// that opens the proposals, the fallback without a workspace, the exports, the API key shown once, the
// proposals' list beside their detail with an approved creation in the tree, and the countdown of a proposal.
import { readFile } from "node:fs/promises";
import type { Page } from "playwright-core";
import { describe, expect, it } from "vitest";
import { PATIENCE, SEEDED, signedIn, useSessionSite, type SessionSite } from "../src/session-site.js";

const TOKENS = { "ana-token": SEEDED.ana.sub };

let site: SessionSite;
useSessionSite({ tokens: TOKENS }, (started) => (site = started));

/** Opens a path as Ana, counting the session-expiry events the page raises. */
function openAsAna(path: string): Promise<Page> {
  return site.open(path, { answers: signedIn(SEEDED.ana, "ana-token") }, () => {
    const counter = window as unknown as { __expired: number };
    counter.__expired = 0;
    window.addEventListener("vindra:session-expired", () => (counter.__expired += 1));
  });
}

async function firstWorkspaceId(): Promise<string> {
  const answer = await fetch(`${site.service.origin}/api/workspaces`, { headers: { authorization: "Bearer ana-token" } });
  return ((await answer.json()) as { workspaces: { id: string }[] }).workspaces[0]?.id ?? "";
}

describe("the account addresses", () => {
  it("/conta/propostas opens the first workspace's assistants tab at the proposals", async () => {
    const first = await firstWorkspaceId();
    const page = await openAsAna("/conta/propostas");
    await page.waitForURL((url) => url.pathname === `/w/${first}/account`, PATIENCE);
    const url = new URL(page.url());
    expect(url.searchParams.get("tab")).toBe("assistentes");
    expect(url.hash).toBe("#assistentes-propostas");
    await page.getByRole("heading", { name: "Assistentes conectados" }).waitFor(PATIENCE);
    await page.getByText("Nenhuma proposta", { exact: true }).waitFor(PATIENCE);
    // Brought into view once the connections above it have loaded, as far down as the page goes.
    const section = page.locator("#assistentes-propostas");
    const inView = () =>
      section.evaluate((element) => {
        const box = element.getBoundingClientRect();
        let scroller: Element | null = element.parentElement;
        while (scroller !== null && scroller.scrollTop === 0) scroller = scroller.parentElement;
        if (scroller === null || box.top < 0 || box.bottom > window.innerHeight) return false;
        // At the top of the view, or with the view scrolled as far as it goes.
        return box.top <= 20 || scroller.scrollTop + scroller.clientHeight >= scroller.scrollHeight - 1;
      });
    await expect.poll(inView, PATIENCE).toBe(true);
    await page.close();
  });

  it("without a workspace shows the account's own page", async () => {
    await site.service.control("/api/reset", { fixture: "empty" });
    const page = await openAsAna("/conta");
    await page.getByText("Gerencie sua conta. Com um espaço aberto, tudo fica em Configurações.").waitFor(PATIENCE);
    await page.getByRole("button", { name: "Apenas JSON" }).waitFor();
    expect(new URL(page.url()).pathname).toBe("/conta");
    await page.close();
  });
});

describe("the exports", () => {
  it("writes the JSON export indented by two spaces", async () => {
    const page = await openAsAna("/conta/plano?tab=dados");
    const download = page.waitForEvent("download", PATIENCE);
    await page.getByRole("button", { name: "Apenas JSON" }).click();
    const file = await download;
    expect(file.suggestedFilename()).toBe("vindra-conta.json");
    const text = await readFile(await file.path(), "utf8");
    expect(text).toBe(JSON.stringify(JSON.parse(text), null, 2));
    expect(text).toContain(`\n  "account": {\n    "sub": "${SEEDED.ana.sub}"`);
    await page.getByText("Exportação da conta baixada.").waitFor();
    await page.close();
  });

  it("an archive refused twice asks for one refresh and reports the lost session once", async () => {
    await site.service.control("/faults", {
      method: "GET",
      path: "/api/account/export/archive",
      count: 2,
      status: 401,
      code: "UNAUTHENTICATED",
      message: "Sessão ausente, inválida ou expirada.",
    });
    const page = await openAsAna("/conta/plano?tab=dados");
    await page.getByRole("button", { name: "Baixar pacote completo (.zip)" }).click();
    await page.waitForFunction(() => (window as unknown as { __expired: number }).__expired > 0, undefined, PATIENCE);
    const archives = (await site.service.log()).filter(
      (entry) => entry.path === "/api/account/export/archive" && entry.method === "GET",
    );
    expect(archives.map((entry) => entry.status)).toEqual([401, 401]);
    expect(await page.evaluate(() => (window as unknown as { __expired: number }).__expired)).toBe(1);
    await page.close();
  });
});

describe("the assistants tab", () => {
  it("shows the API key once and keeps it nowhere after «Já guardei a chave»", async () => {
    const page = await openAsAna(`/w/${SEEDED.product}/account?tab=assistentes`);
    await page.getByRole("button", { name: /Conectar com chave de API/ }).click();
    await page.getByLabel("Nome para reconhecer a conexão").fill("Meu aplicativo");
    await page.getByRole("button", { name: "Criar chave de API" }).click();
    const field = page.getByLabel("Sua chave de API");
    await field.waitFor(PATIENCE);
    const key = await field.inputValue();
    expect(key.length).toBeGreaterThan(20);
    expect(await field.getAttribute("autocomplete")).toBe("off");
    expect(await field.getAttribute("spellcheck")).toBe("false");
    await page.getByText("Meu aplicativo", { exact: true }).waitFor();
    await page.getByRole("button", { name: "Já guardei a chave" }).click();
    await field.waitFor({ state: "detached" });
    const traces = await page.evaluate((secret) => {
      const values = [...document.querySelectorAll("input, textarea")].map((element) => (element as HTMLInputElement).value);
      const stored = [localStorage, sessionStorage].flatMap((storage) =>
        Object.keys(storage).map((name) => `${name}=${storage.getItem(name) ?? ""}`),
      );
      return [document.documentElement.outerHTML, ...values, ...stored].filter((text) => text.includes(secret)).length;
    }, key);
    expect(traces).toBe(0);
    await page.close();
  });

  it("lays the list beside the detail at a 1200-pixel window and shows an approved creation in the tree at once", async () => {
    const asAna = { authorization: "Bearer ana-token", "content-type": "application/json" };
    const post = async (path: string, body: unknown) => {
      const answer = await fetch(`${site.service.origin}/api${path}`, {
        method: "POST",
        headers: asAna,
        body: JSON.stringify(body),
      });
      if (!answer.ok) throw new Error(`${path}: ${answer.status} ${await answer.text()}`);
      return answer.json() as Promise<{ connection?: { id: string } }>;
    };
    const key = await post("/mcp/connections/api-keys", { label: "Assistente de planejamento com um nome comprido" });
    const connectionId = key.connection?.id ?? "";
    await post(`/mcp/connections/${connectionId}/approve`, { permission: "propose", targets: [{ workspaceId: SEEDED.product }] });
    const title = "Plano trimestral de lançamento com todas as equipes envolvidas";
    await site.service.control("/api/mcp/proposals", {
      sub: SEEDED.ana.sub,
      workspaceId: SEEDED.product,
      connectionId,
      kind: "document",
      documentCommands: [{ type: "create_document", documentId: crypto.randomUUID(), kind: "page", title, parentId: null }],
    });
    const view = await openAsAna(`/w/${SEEDED.product}/account?tab=assistentes`);
    await view.setViewportSize({ width: 1200, height: 800 });
    const row = view.locator("[data-proposal-row]", { hasText: title });
    await row.waitFor(PATIENCE);
    const card = view.locator("[data-proposal-detail]").locator("xpath=..");
    await card.getByText("Criada", { exact: true }).waitFor(PATIENCE);
    const [rowBox, badgeBox, cardBox] = await Promise.all([
      row.boundingBox(),
      row.locator("[data-status]").boundingBox(),
      card.boundingBox(),
    ]);
    // Beside each other, the row (its badge included) ends before the detail card begins.
    expect(cardBox!.x).toBeGreaterThan(rowBox!.x + rowBox!.width);
    expect(badgeBox!.x + badgeBox!.width).toBeLessThanOrEqual(rowBox!.x + rowBox!.width);

    await card.getByRole("button", { name: "Aprovar e aplicar" }).click();
    await view.getByRole("alertdialog").getByRole("button", { name: "Aprovar e aplicar" }).click();
    await view.getByText("Proposta aplicada e persistida. Reabra o documento para confirmar.").waitFor(PATIENCE);
    await view.locator("[data-slot=document-tree] [role=treeitem]", { hasText: title }).waitFor(PATIENCE);
    await view.close();
  });

  it("counts a proposal's time down in whole minutes, and under a minute as such", async () => {
    const now = Date.parse("2026-06-10T12:00:00.000Z");
    await site.service.control("/clock", { now: new Date(now).toISOString() });
    for (const [title, seconds] of [
      ["Plano com folga", 61],
      ["Plano no limite", 59],
    ] as const) {
      await site.service.control("/api/mcp/proposals", {
        sub: SEEDED.ana.sub,
        workspaceId: SEEDED.product,
        kind: "page",
        documentId: SEEDED.roadmap,
        documentTitle: title,
        expiresInSeconds: seconds,
      });
    }
    // The page's clock stands still at the service's time (the last test of the file: the context keeps it).
    await site.browser.context.clock.setFixedTime(now);
    const view = await openAsAna(`/w/${SEEDED.product}/account?tab=assistentes`);
    const row = (title: string) => view.locator("[data-proposal-row]", { hasText: title }).locator("[data-countdown]");
    await expect.poll(() => row("Plano com folga").textContent(), PATIENCE).toBe("expira em 2 min");
    expect(await row("Plano no limite").textContent()).toBe("expira em < 1 min");
    await view.close();
  });
});
