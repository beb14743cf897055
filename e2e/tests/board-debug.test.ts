// The board document's screen in Chromium against the development service: a board opens in its screen, an
// element added through the add menu is saved and seen after a reload, two people see each other's shapes, and
// a viewer or a connection closed as revoked leaves the board read-only.
import type { Page } from "playwright-core";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { launchBrowser, type BrowserSession } from "../src/browser.js";
import { PATIENCE, SEEDED, signedIn, useSessionSite, type SessionSite } from "../src/session-site.js";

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

/** Places a card through the add menu at a point of the canvas away from the seeded note. */
async function addCard(page: Page, at: { x: number; y: number }): Promise<void> {
  await page.getByRole("button", { name: "Adicionar cartão de texto" }).click();
  await page.getByRole("status").filter({ hasText: "Posicionando" }).waitFor(PATIENCE);
  const box = (await page.locator(".react-flow").boundingBox())!;
  await page.mouse.move(box.x + at.x, box.y + at.y);
  await page.mouse.down();
  await page.mouse.up();
}

describe("debug", () => {
  it("shows the chain", async () => {
    const ana = await openBoard("ana");
    await ana.getByRole("button", { name: "Adicionar cartão de texto" }).click();
    const box = (await ana.locator(".react-flow").boundingBox())!;
    const chain = await ana.evaluate(([x, y]) => {
      const out: string[] = [];
      for (let e: Element | null = document.elementFromPoint(x!, y!); e; e = e.parentElement) out.push(`${e.tagName}.${e.className} role=${e.getAttribute("role")}`);
      return out;
    }, [box.x + 520, box.y + 360]);
    console.log(JSON.stringify(box), "\n" + chain.join("\n"));
    console.log("BANNER", await ana.locator(".vd-board-banner").allTextContents(), await ana.locator(".vd-board-state").textContent());
    await ana.mouse.click(box.x + 520, box.y + 360);
    await ana.waitForTimeout(1000);
    console.log(await ana.locator(".react-flow__node").count(), await ana.locator("[data-document-screen=board]").evaluate((e) => e.outerHTML.length));
  });
});
