// The board document's screen in Chromium against the development service: a board opens in its screen, an
// element added through the add menu is saved and seen after a reload, two people see each other's shapes, and
// a viewer or a connection closed as revoked leaves the board read-only; a checkpoint is made, compared and restored.
import { mkdirSync } from "node:fs";
import { join } from "node:path";
import { fileURLToPath } from "node:url";
import type { Page } from "playwright-core";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { launchBrowser, type BrowserSession } from "../src/browser.js";
import { boxOf, overlaps, within } from "../src/geometry.js";
import { PATIENCE, SEEDED, signedIn, useSessionSite, type SessionSite } from "../src/session-site.js";

const SHOTS = fileURLToPath(new URL("../../out/board-screen/", import.meta.url));
mkdirSync(SHOTS, { recursive: true });

const ANA = SEEDED.ana.sub;
const OLIVER = SEEDED.oliver.sub;
const LUCIA = SEEDED.lucia.sub;
const WS = "7b1d2c3e-4f50-4a6b-8c7d-9e0f1a2b3c60";
const BOARD = "0a1b2c3d-0000-4000-8000-0000000000b1";
const PAGE = "0a1b2c3d-0000-4000-8000-0000000000b2";

const SCENE = {
  version: 1,
  elements: [
    {
      id: "note-1",
      type: "note",
      x: 0,
      y: 0,
      width: 220,
      height: 200,
      rotation: 0,
      zIndex: 1,
      locked: false,
      style: {},
      text: "pauta do quadro",
    },
  ],
  edges: [],
  groups: [],
};

const FIXTURE = {
  workspaces: [{ id: WS, name: "Quadros" }],
  members: [
    { workspaceId: WS, userId: ANA, role: "owner" },
    { workspaceId: WS, userId: OLIVER, role: "editor" },
    { workspaceId: WS, userId: LUCIA, role: "viewer" },
  ],
  documents: [
    { id: BOARD, workspaceId: WS, kind: "board", title: "Planejamento", createdBy: ANA },
    { id: PAGE, workspaceId: WS, kind: "page", title: "Ata", createdBy: ANA },
  ],
  boards: [{ documentId: BOARD, scene: SCENE, by: ANA, daysAgo: 1 }],
};

let site: SessionSite;
let second: BrowserSession;
useSessionSite(
  { tokens: { "ana-token": ANA, "oliver-token": OLIVER, "lucia-token": LUCIA }, fixture: FIXTURE },
  (started) => (site = started),
);
beforeAll(async () => {
  second = await launchBrowser();
});
afterAll(async () => {
  await second?.close();
});

type Who = "ana" | "oliver" | "lucia";
const ACCOUNTS = { ana: SEEDED.ana, oliver: SEEDED.oliver, lucia: SEEDED.lucia } as const;

/** Opens the board and waits until its canvas is shown; `editable` waits for the add menu too. */
async function openBoard(who: Who, editable = true, context = who === "oliver" ? second.context : undefined): Promise<Page> {
  const path = `/w/${WS}/d/${BOARD}`;
  const answers = signedIn(ACCOUNTS[who], `${who}-token`);
  const page = context ? await site.openIn(context, path, { answers }) : await site.open(path, { answers });
  await page.locator("[data-document-screen=board] .vb-board").waitFor(PATIENCE);
  await page.locator(".react-flow__node").first().waitFor(PATIENCE);
  if (editable) await page.getByRole("button", { name: "Adicionar cartão de texto" }).waitFor(PATIENCE);
  return page;
}

const state = (page: Page) => page.locator(".vd-board-state").textContent();
const cards = (page: Page) => page.locator(".react-flow__node").filter({ hasText: "Novo cartão" });

/** The last sequence number of the board's stored log in its current generation, as the service answers Ana. */
async function storedSeq(): Promise<number> {
  const answer = await fetch(
    `${site.service.origin}/api/workspaces/${WS}/documents/${BOARD}/content?includeSnapshot=false&limit=1`,
    { headers: { authorization: "Bearer ana-token" } },
  );
  if (!answer.ok) throw new Error(`board content: ${answer.status} ${await answer.text()}`);
  return ((await answer.json()) as { lastSeq: number }).lastSeq;
}

/** Places a card through the add menu at a point of the canvas away from the seeded note. */
async function addCard(page: Page, at: { x: number; y: number }): Promise<void> {
  await page.getByRole("button", { name: "Adicionar cartão de texto" }).click();
  await page.getByRole("status").filter({ hasText: "Posicionando" }).waitFor(PATIENCE);
  const box = (await page.locator(".react-flow").boundingBox())!;
  await page.mouse.move(box.x + at.x, box.y + at.y);
  await page.mouse.down();
  await page.mouse.up();
}

describe("the board screen", () => {
  it("opens a board, places a card through the add menu and keeps it after a reload", async () => {
    const ana = await openBoard("ana");
    expect(await ana.getByText("pauta do quadro").count()).toBe(1);
    // Pressing the button twice cancels the placement.
    const add = ana.getByRole("button", { name: "Adicionar cartão de texto" });
    await add.click();
    expect(await add.getAttribute("aria-pressed")).toBe("true");
    await add.click();
    expect(await add.getAttribute("aria-pressed")).toBe("false");

    await addCard(ana, { x: 520, y: 360 });
    await expect.poll(() => cards(ana).count(), PATIENCE).toBe(1);
    await expect.poll(() => state(ana), PATIENCE).toBe("Salvo para todos");
    await ana.reload();
    await ana.locator("[data-document-screen=board] .vb-board").waitFor(PATIENCE);
    await expect.poll(() => cards(ana).count(), PATIENCE).toBe(1);
    await ana.close();
  });

  it("keeps the style panel within the board, clear of the save badge and the feedback button", async () => {
    const ana = await openBoard("ana");
    await ana.getByText("pauta do quadro").click();
    const panel = ana.locator(".vb-style-panel");
    await panel.waitFor(PATIENCE);
    const badge = await boxOf(ana.locator(".vd-board-state"));
    const board = await boxOf(ana.locator("[data-document-screen=board] .vb-board"));
    const shown = await boxOf(panel);
    const feedback = await boxOf(ana.getByRole("button", { name: "Feedback" }));
    expect([overlaps(shown, badge), overlaps(shown, feedback), overlaps(badge, feedback)]).toEqual([false, false, false]);
    expect(within(shown, board)).toBe(true);
    await ana.screenshot({ path: join(SHOTS, "style-panel.png") });
    await ana.close();
  });

  it("starts and cancels a mind map with M, a press on the tool bar while placing places nothing, the pen does not stop it", async () => {
    const ana = await openBoard("ana");
    const mindMap = ana.getByRole("button", { name: "Adicionar mapa mental" });
    await ana.locator(".react-flow__pane").click({ position: { x: 5, y: 5 } });
    await ana.keyboard.press("m");
    await expect.poll(() => mindMap.getAttribute("aria-pressed"), PATIENCE).toBe("true");
    await ana.keyboard.press("m");
    await expect.poll(() => mindMap.getAttribute("aria-pressed"), PATIENCE).toBe("false");
    const nodes = await ana.locator(".react-flow__node").count();
    await ana.getByRole("button", { name: "Adicionar cartão de texto" }).click();
    await ana.getByRole("toolbar", { name: "Ferramentas do quadro" }).locator("button").first().click();
    // Two frames later the press has been handled and drawn.
    await ana.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))));
    expect(await ana.locator(".react-flow__node").count()).toBe(nodes);
    expect(await ana.getByRole("status").filter({ hasText: "Posicionando" }).count()).toBe(1);
    await ana.keyboard.press("Escape");
    await expect.poll(() => ana.getByRole("status").filter({ hasText: "Posicionando" }).count(), PATIENCE).toBe(0);

    // With the pen on, a press on the canvas places the mind map instead of drawing.
    await ana.getByRole("toolbar", { name: "Ferramentas do quadro" }).getByRole("button", { name: "Caneta (P)" }).click();
    await mindMap.click();
    const box = (await ana.locator(".react-flow").boundingBox())!;
    await ana.mouse.click(box.x + 520, box.y + 360);
    await expect.poll(() => ana.locator(".vb-node[data-element-type=mindmap]").count(), PATIENCE).toBe(1);
    expect(await ana.locator(".vb-node[data-element-type=pen]").count()).toBe(0);
    expect(await ana.getByRole("status").filter({ hasText: "Posicionando" }).count()).toBe(0);
    // Taken back, so that the board this browser remembers is as the next test expects it.
    await ana.keyboard.press("Control+z");
    await expect.poll(() => ana.locator(".vb-node[data-element-type=mindmap]").count(), PATIENCE).toBe(0);
    await expect.poll(() => state(ana), PATIENCE).toBe("Salvo para todos");
    await ana.close();
  });

  it("refuses a link that is not http(s) and inserts a bare host name with https://", async () => {
    const ana = await openBoard("ana");
    await ana.getByRole("button", { name: "Adicionar um link externo" }).click();
    const url = ana.getByLabel("URL");
    await url.fill("mailto:ana@vindra.test");
    await ana.getByRole("button", { name: "Inserir no quadro" }).click();
    await ana.getByText("Informe uma URL http(s) válida.").waitFor(PATIENCE);
    await url.fill("exemplo.com.br");
    expect(await ana.getByText("Informe uma URL http(s) válida.").count()).toBe(0);
    await ana.getByRole("button", { name: "Inserir no quadro" }).click();
    await ana.getByRole("status").filter({ hasText: "Posicionando" }).waitFor(PATIENCE);
    const box = (await ana.locator(".react-flow").boundingBox())!;
    await ana.mouse.click(box.x + 520, box.y + 360);
    const address = ana.getByLabel("URL do link externo");
    await address.waitFor(PATIENCE);
    expect(await address.inputValue()).toMatch(/^https:\/\/exemplo\.com\.br\/?$/);
    await ana.close();
  });

  it("shows each person the other's shapes", async () => {
    const ana = await openBoard("ana");
    const oliver = await openBoard("oliver");
    const before = await cards(oliver).count();
    await addCard(ana, { x: 700, y: 420 });
    await expect.poll(() => cards(oliver).count(), PATIENCE).toBe(before + 1);
    await oliver.close();
    await ana.close();
  });

  it("offers a viewer no add buttons and no insert entries", async () => {
    const lucia = await openBoard("lucia", false);
    await lucia.locator("[data-document-screen=board][data-read-only]").waitFor(PATIENCE);
    expect(await lucia.getByRole("button", { name: "Adicionar cartão de texto" }).count()).toBe(0);
    const box = (await lucia.locator(".react-flow").boundingBox())!;
    await lucia.mouse.click(box.x + 650, box.y + 450, { button: "right" });
    await expect.poll(() => lucia.locator(".vb-board").getAttribute("data-menu"), PATIENCE).toBe("pane");
    expect(await lucia.getByText("Inserir referência a documento").count()).toBe(0);
    await lucia.close();
  });

  it("freezes the board in a checkpoint, compares the older generation with the current one and restores it", async () => {
    const ana = await openBoard("ana");
    const notice = ana.locator("[data-slot=notice]");
    await ana.getByRole("button", { name: "Histórico de versões" }).click();
    const dialog = ana.getByRole("dialog", { name: "Checkpoints do quadro" });
    await dialog.getByText("Cria uma nova geração copiando a cena. Geração atual: 1.").waitFor(PATIENCE);
    await dialog.getByRole("button", { name: "Criar checkpoint" }).click();
    await expect.poll(() => notice.textContent(), PATIENCE).toBe("Checkpoint da geração 2 criado.");
    // The board moves to the new generation; the dialog comes back on it.
    await dialog.getByText("Cria uma nova geração copiando a cena. Geração atual: 2.").waitFor(PATIENCE);
    await dialog.locator("[data-checkpoint-generation='1']").getByRole("button", { name: "Restaurar" }).waitFor(PATIENCE);
    await dialog.getByRole("button", { name: "Fechar checkpoints" }).click();

    const before = await storedSeq();
    await addCard(ana, { x: 520, y: 360 });
    // The comparison reads the stored board: the card must be there, and the badge may still read "saved" from
    // before the card, until the card's change has left.
    await expect.poll(storedSeq, PATIENCE).toBeGreaterThan(before);
    await expect.poll(() => state(ana), PATIENCE).toBe("Salvo para todos");
    await ana.getByRole("button", { name: "Histórico de versões" }).click();
    const first = dialog.locator("[data-checkpoint-generation='1']");
    await first.getByRole("button", { name: "Comparar com atual" }).click();
    const comparison = dialog.getByRole("region", { name: "Comparação da geração 1 com a geração atual" });
    await comparison.getByText("Itens alterados").waitFor(PATIENCE);
    expect(await comparison.locator("[data-changed-item]").allTextContents()).toEqual(["CartãoNovo cartãoAdicionado"]);
    await comparison.getByRole("img", { name: "Preview da Atual (2)" }).locator("img").waitFor(PATIENCE);
    await comparison.getByRole("button", { name: "Sobreposição" }).click();
    await comparison.getByRole("img", { name: "Atual (2) sobre Geração 1" }).locator("img").nth(1).waitFor(PATIENCE);
    await comparison.getByRole("button", { name: "Voltar para a lista de checkpoints" }).click();

    await first.getByRole("button", { name: "Restaurar" }).click();
    const question = ana.getByRole("alertdialog", { name: "Restaurar este checkpoint?" });
    // The question says what restoring does, and nothing more.
    await question
      .getByText("A cena da geração 1 será copiada para uma nova geração. A geração atual é preservada.", { exact: true })
      .waitFor(PATIENCE);
    await question.getByRole("button", { name: "Restaurar checkpoint" }).click();
    await expect.poll(() => notice.textContent(), PATIENCE).toBe("Geração 1 restaurada como geração 3.");
    await dialog.waitFor({ state: "detached" });
    await ana.getByText("pauta do quadro").waitFor(PATIENCE);
    await expect.poll(() => cards(ana).count(), PATIENCE).toBe(0);
    await ana.close();
  });

  it("turns read-only when the connection is closed as revoked", async () => {
    const ana = await openBoard("ana");
    await site.service.control("/api/collaboration/close", { code: 4403 });
    await ana.locator("[data-document-screen=board][data-read-only]").waitFor(PATIENCE);
    await ana.getByText("Seu acesso de edição a este quadro foi removido. Recarregue para verificar.").waitFor(PATIENCE);
    expect(await ana.getByRole("button", { name: "Adicionar cartão de texto" }).count()).toBe(0);
    await ana.close();
  });
});
