// The program's own windows in WebKitGTK as a person meets them, typed through WebDriver's keyboard (accents
// included): signing in to a workspace list that is drawn, a sticky note whose typed lines are saved and
// painted, and the search window listing hits as keys arrive and handing the chosen one to the main window.
// Screenshots go to out/webkit-desktop/WebKitGTK/.
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { ANA, centerOf, startEngineSite, type WebKitSite } from "../src/engines.js";
import { inkColumns } from "../src/pixels.js";

const WS = "7b1d2c3e-4f50-4a6b-8c7d-9e0f1a2b3c71";
const NOTE = "0a1b2c3d-0000-4000-8000-0000000000d1";
const TRIP = "0a1b2c3d-0000-4000-8000-0000000000d2";
const LIST = "0a1b2c3d-0000-4000-8000-0000000000d3";
const TOKEN = "desktop-ana-token";

const FIXTURE = {
  workspaces: [{ id: WS, name: "Casa" }],
  members: [{ workspaceId: WS, userId: ANA.sub, role: "owner" }],
  documents: [
    { id: NOTE, workspaceId: WS, kind: "page", title: "Lembretes", createdBy: ANA.sub },
    { id: TRIP, workspaceId: WS, kind: "page", title: "Roteiro da viagem", createdBy: ANA.sub },
    { id: LIST, workspaceId: WS, kind: "page", title: "Compras", createdBy: ANA.sub },
  ],
  pages: [
    { documentId: TRIP, revisions: [{ html: "<p>praias e museus</p>", by: ANA.sub, daysAgo: 1 }] },
    { documentId: LIST, revisions: [{ html: "<p>Linha A</p><p>Linha B</p>", by: ANA.sub, daysAgo: 1 }] },
  ],
};

describe("the program's windows in WebKitGTK", () => {
  let site: WebKitSite;

  beforeAll(async () => {
    site = await startEngineSite("WebKitGTK", { shots: "webkit-desktop", signedOut: true });
    await site.service.control("/api/tokens", { tokens: { [TOKEN]: ANA.sub } });
  });
  afterAll(async () => {
    await site?.stop();
  });

  it("signs in through the system browser to a workspace list that is drawn", async () => {
    await site.signIn();
    const rows = await site.main.waitFor("the workspace list's names", () => {
      const names = [...document.querySelectorAll("main a, main button")].filter((row) =>
        /Produto|Marketing/.test(row.textContent ?? ""),
      );
      return names.length >= 2
        ? names.map((row) => {
            const box = row.getBoundingClientRect();
            return { text: row.textContent ?? "", box: { x: box.x, y: box.y, width: box.width, height: box.height } };
          })
        : null;
    });
    const shot = await site.shoot(site.main, "workspace-list");
    const blank = rows.filter((row) => inkColumns(shot, row.box) < 20).map((row) => row.text);
    expect(blank, "workspace rows painted blank").toEqual([]);
  });

  it("saves the lines typed in a sticky note and paints them", async () => {
    await site.load(FIXTURE);
    expect(await site.driver.invoke("open_sticky_note", { workspaceId: WS, documentId: NOTE })).toEqual({
      ok: true,
      value: null,
    });
    const note = await site.window(/sticky-note\.html\?/);
    await note.click(await centerOf(note, "textarea"));
    await note.type("Comprar pão");
    await note.press("Enter");
    await note.type("leite e açúcar");
    await note.waitFor("the note saved", () => document.querySelector("[data-sticky-status]")?.textContent === "Salvo");
    const stored = await fetch(`${site.service.origin}/api/workspaces/${WS}/documents/${NOTE}/page-content`, {
      headers: { authorization: `Bearer ${TOKEN}` },
    });
    // One paragraph per line, each with a block id of its own, as the main editor gives them.
    expect(((await stored.json()) as { html: string }).html.replace(/ data-block-id="[0-9a-f-]{36}"/g, "")).toBe(
      "<p>Comprar pão</p><p>leite e açúcar</p>",
    );
    const area = await note.evaluate(() => {
      const box = document.querySelector("textarea")!.getBoundingClientRect();
      return { x: box.x, y: box.y, width: box.width, height: box.height };
    });
    const shot = await site.shoot(note, "sticky-note");
    expect(inkColumns(shot, area)).toBeGreaterThan(60);
  });

  it("takes back replacing a whole sticky note in one undo, and redoes it", async () => {
    await site.load(FIXTURE);
    await site.driver.invoke("open_sticky_note", { workspaceId: WS, documentId: LIST });
    const note = await site.window(/sticky-note\.html\?.*0000000000d3/);
    const value = (wanted: string) =>
      note.waitFor(
        `the note holding ${JSON.stringify(wanted)}`,
        (text) => document.querySelector("textarea")?.value === text || null,
        wanted,
      );
    await value("Linha A\nLinha B");
    await note.click(await centerOf(note, "textarea"));
    await note.press("Control+a");
    await note.type("z");
    await value("z");
    await note.press("Control+z");
    await value("Linha A\nLinha B");
    await note.press("Control+Shift+z");
    await value("z");
  });

  it("lists the hits of keys typed in the search window and opens the chosen one in the main window", async () => {
    await site.load(FIXTURE);
    expect(await site.driver.invoke("show_desktop_search")).toEqual({ ok: true, value: null });
    const search = await site.window(/desktop-search\.html/);
    await search.waitFor("the search input focused", () => document.activeElement?.id === "vindra-global-search");
    await search.type("roteiro");
    const hit = await search.waitFor("the hit", () => {
      const option = [...document.querySelectorAll("#vindra-search-results [role=option]")].find((o) =>
        o.textContent?.includes("Roteiro da viagem"),
      );
      const box = option?.getBoundingClientRect();
      return box ? { x: box.x, y: box.y, width: box.width, height: box.height } : null;
    });
    await search.waitFor("the search settled", () => document.querySelectorAll("[data-slot=spinner]").length === 0);
    const shot = await site.shoot(search, "search-window");
    expect(inkColumns(shot, hit)).toBeGreaterThan(40);
    await search.press("Enter");
    await site.main.waitFor(
      "the chosen page in the main window",
      (path) => location.pathname === path && document.querySelector(".vindra-editor") !== null,
      `/w/${WS}/d/${TRIP}`,
    );
  });
});
