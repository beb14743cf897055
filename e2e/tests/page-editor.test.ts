// The page editor in Chromium against the development service: typing with its input rules and marks, the
// slash menu's folded matching, find and replace per text node, block links that highlight their block or say it is gone, and a link to a
// javascript: address that stays plain text.
import type { Page } from "playwright-core";
import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, it } from "vitest";
import { PATIENCE, SEEDED, signedIn, startSessionSite, type SessionSite } from "../src/session-site.js";

const ANA = SEEDED.ana.sub;
const WS = "7b1d2c3e-4f50-4a6b-8c7d-9e0f1a2b3c4d";
const ID = {
  notes: "0a1b2c3d-0000-4000-8000-000000000001",
  fruit: "0a1b2c3d-0000-4000-8000-000000000002",
  links: "0a1b2c3d-0000-4000-8000-000000000003",
};

const FIXTURE = {
  workspaces: [{ id: WS, name: "Editor" }],
  members: [{ workspaceId: WS, userId: ANA, role: "owner" }],
  documents: [
    { id: ID.notes, workspaceId: WS, kind: "page", title: "Notas", createdBy: ANA },
    { id: ID.fruit, workspaceId: WS, kind: "page", title: "Fruta", createdBy: ANA },
    { id: ID.links, workspaceId: WS, kind: "page", title: "Ligações", createdBy: ANA },
  ],
  pages: [
    {
      documentId: ID.notes,
      revisions: [
        {
          html: '<h2 data-block-id="intro">Começo</h2><p data-block-id="first">Primeiro bloco</p><p data-block-id="target-1">Bloco de destino</p><p></p>',
          by: ANA,
          daysAgo: 1,
        },
      ],
    },
    { documentId: ID.fruit, revisions: [{ html: "<p>banana</p>", by: ANA, daysAgo: 1 }] },
    {
      documentId: ID.links,
      revisions: [
        {
          html: "<p>perigo e seguro</p>",
          json: {
            type: "doc",
            content: [
              {
                type: "paragraph",
                content: [
                  { type: "text", text: "perigo", marks: [{ type: "link", attrs: { href: "javascript:alert(1)" } }] },
                  { type: "text", text: " e " },
                  { type: "text", text: "seguro", marks: [{ type: "link", attrs: { href: "https://vindra.test/ok" } }] },
                ],
              },
            ],
          },
          by: ANA,
          daysAgo: 1,
        },
      ],
    },
  ],
};

let site: SessionSite;

beforeAll(async () => {
  site = await startSessionSite();
});

afterAll(async () => {
  await site?.stop();
});

beforeEach(async () => {
  await site.service.control("/reset");
  await site.service.control("/api/reset", { fixture: FIXTURE });
  await site.service.control("/api/tokens", { tokens: { "editor-token": ANA } });
});

afterEach(() => site.browser.assertNoViolations());

async function openPage(documentId: string, query = ""): Promise<Page> {
  const page = await site.open(`/w/${WS}/d/${documentId}${query}`, { answers: signedIn(SEEDED.ana, "editor-token") });
  await page.locator(".vindra-editor[contenteditable=true]").waitFor(PATIENCE);
  return page;
}

const options = (page: Page) => page.locator("[data-slash-menu] [role=option] > div:first-child").allTextContents();

describe("typing", () => {
  it("keeps marks, runs input rules and leaves composition to the browser", async () => {
    const page = await openPage(ID.notes);
    const editor = page.locator(".vindra-editor");
    await editor.locator("p").last().click();
    await page.keyboard.type("## Título");
    await editor.locator("h2", { hasText: "Título" }).waitFor();
    await page.keyboard.press("Enter");
    await page.keyboard.press("Control+b");
    await page.keyboard.type("forte");
    await page.keyboard.press("Control+b");
    await page.keyboard.type(" e leve");
    const line = editor.locator("p", { has: page.locator("strong") });
    expect(await line.locator("strong").textContent()).toBe("forte");
    expect(await line.textContent()).toBe("forte e leve");
    // Text from an input method arrives without key presses and takes the browser's own path.
    await page.keyboard.insertText(" ção");
    await expect.poll(() => line.textContent()).toBe("forte e leve ção");
    await page.close();
  });

  it("goes on at the start of the text after Enter in the title", async () => {
    const page = await openPage(ID.notes);
    const title = page.locator("[data-title-field]");
    await title.click();
    await page.keyboard.press("End");
    await page.keyboard.type(" de hoje");
    await page.keyboard.press("Enter");
    await page.keyboard.type("Antes ");
    const editor = page.locator(".vindra-editor");
    await expect.poll(() => editor.locator("h2").first().textContent()).toBe("Antes Começo");
    expect(await title.inputValue()).toBe("Notas de hoje");
    await page.close();
  });
});

describe("slash menu", () => {
  it("folds accents, and lists the column commands for “colu”", async () => {
    const page = await openPage(ID.notes);
    await page.locator(".vindra-editor p").last().click();
    await page.keyboard.type("/tres");
    await expect.poll(() => options(page), PATIENCE).toEqual(["Três colunas"]);
    for (let at = 0; at < 4; at += 1) await page.keyboard.press("Backspace");
    await page.keyboard.type("colu");
    // "Tabela" is there by its description, "Organize informações em linhas e colunas".
    await expect.poll(() => options(page)).toEqual(["Tabela", "Duas colunas", "Três colunas", "Quatro colunas"]);
    await page.keyboard.press("ArrowDown");
    await page.keyboard.press("ArrowDown");
    await page.keyboard.press("Enter");
    await page.locator(".vindra-editor .vd-columns[data-cols='3']").waitFor();
    expect(await page.locator("[data-slash-menu]").count()).toBe(0);
    await page.keyboard.type("/nada disso");
    await page.getByText("Nenhum bloco encontrado para “nada disso”.").waitFor();
    await page.close();
  });
});

describe("find and replace", () => {
  it("counts “a” three times in banana and turns every “an” into “AN” in one step", async () => {
    const page = await openPage(ID.fruit);
    await page.locator(".vindra-editor p").click();
    await page.keyboard.press("Control+f");
    const search = page.getByRole("textbox", { name: "Buscar", exact: true });
    await search.waitFor();
    await search.fill("a");
    await expect.poll(() => page.locator("[data-find-count]").textContent()).toBe("1 de 3");
    expect(await page.locator(".vd-find-match").count()).toBe(3);
    await search.fill("an");
    await page.getByRole("textbox", { name: "Substituir por" }).fill("AN");
    await page.getByRole("button", { name: "Tudo" }).click();
    await expect.poll(() => page.locator(".vindra-editor").textContent()).toBe("bANANa");
    // One step of the history takes it all back.
    await page.locator(".vindra-editor").click();
    await page.keyboard.press("Control+z");
    await expect.poll(() => page.locator(".vindra-editor").textContent()).toBe("banana");
    await page.close();
  });
});

describe("block links", () => {
  it("marks the linked block for about 2.8 seconds", async () => {
    // The page itself notes when the mark first comes and last goes: a loaded machine may see the page late,
    // and the editor may be built again meanwhile (joining the shared room) without restarting the mark.
    const page = await site.open(
      `/w/${WS}/d/${ID.notes}?block=target-1`,
      { answers: signedIn(SEEDED.ana, "editor-token") },
      () => {
        const times: { added?: number; removed?: number } = {};
        (window as unknown as { blockMark: typeof times }).blockMark = times;
        new MutationObserver(() => {
          const marked = document.querySelector('[data-block-id="target-1"].vd-block-target') !== null;
          if (marked && times.added === undefined) times.added = performance.now();
          if (marked) times.removed = undefined;
          else if (times.added !== undefined && times.removed === undefined) times.removed = performance.now();
        }).observe(document, { subtree: true, attributes: true, attributeFilter: ["class"], childList: true });
      },
    );
    const mark = () =>
      page.evaluate(() => ({
        ...(window as unknown as { blockMark: { added?: number; removed?: number } }).blockMark,
        now: performance.now(),
      }));
    // Gone for good: still gone a second later.
    await expect
      .poll(
        async () => {
          const { removed, now } = await mark();
          return removed !== undefined && now - removed > 1_000;
        },
        { timeout: 20_000 },
      )
      .toBe(true);
    const { added = 0, removed = 0 } = await mark();
    expect(removed - added).toBeGreaterThan(2_000);
    expect(removed - added).toBeLessThan(4_000);
    expect(new URL(page.url()).searchParams.get("block")).toBe("target-1");
    await page.close();
  });

  it("says so when the block is gone and drops it from the address", async () => {
    const page = await openPage(ID.notes, "?block=gone-block");
    await page.getByText("O bloco deste link não existe mais nesta página.").waitFor(PATIENCE);
    await expect.poll(() => new URL(page.url()).searchParams.has("block")).toBe(false);
    await page.close();
  });
});

describe("links", () => {
  it("draws a link to a javascript: address as plain text", async () => {
    const page = await openPage(ID.links);
    await page.getByText("perigo").waitFor();
    expect(
      await page
        .locator(".vindra-editor a")
        .evaluateAll((links) => links.map((link) => [link.textContent, link.getAttribute("href")])),
    ).toEqual([["seguro", "https://vindra.test/ok"]]);
    await page.close();
  });
});
