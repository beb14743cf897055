// The sticky-note window's page in Chromium against the development service, with the desktop stand-in:
// keys typed in a burst make one write of plain paragraphs, a page written in the main window stays editable
// and keeps its blocks' ids, a write refused as stale stops the note with the text area read-only, and an
// address that names no page shows why and still closes the window; each screen is drawn by rules of the note's
// own style sheet.
import type { Page, Request } from "playwright-core";
import { describe, expect, it } from "vitest";
import { callsOf, PATIENCE, savePageElsewhere, SEEDED, signedIn, useSessionSite, type SessionSite } from "../src/session-site.js";

const ANA = SEEDED.ana.sub;
const WS = "5c4b3a29-1807-4f6e-9d5c-4b3a29180716";
const NOTE = "0a1b2c3d-0000-4000-8000-0000000000c1";
const BOARD = "0a1b2c3d-0000-4000-8000-0000000000c2";
const CONTENT = `/api/workspaces/${WS}/documents/${NOTE}/page-content`;

const FIXTURE = {
  workspaces: [{ id: WS, name: "Notas" }],
  members: [{ workspaceId: WS, userId: ANA, role: "owner" }],
  documents: [
    { id: NOTE, workspaceId: WS, kind: "page", title: "  Lembretes  ", createdBy: ANA },
    { id: BOARD, workspaceId: WS, kind: "board", title: "Quadro", createdBy: ANA },
  ],
  pages: [],
};

const ANSWERS = {
  ...signedIn(SEEDED.ana, "ana-token"),
  close_sticky_note: null,
  set_sticky_note_pinned: null,
  open_desktop_document: null,
};

let site: SessionSite;
useSessionSite({ tokens: { "ana-token": ANA }, fixture: FIXTURE }, (started) => (site = started));

interface Put {
  baseRevision: number;
  payload: { html: string; json: unknown };
}

async function openNote(documentId: string): Promise<{ page: Page; puts: Put[] }> {
  const page = await site.open(`/sticky-note.html?workspaceId=${WS}&documentId=${documentId}&pinned=0`, { answers: ANSWERS });
  const puts: Put[] = [];
  page.on("request", (request: Request) => {
    if (request.method() === "PUT" && new URL(request.url()).pathname === CONTENT) puts.push(request.postDataJSON() as Put);
  });
  return { page, puts };
}

/**
 * The class names on the page that no rule of its style sheets names. The note loads a sheet of its own, made from
 * what a note draws: a class from elsewhere would show unstyled. Markers that carry no style of their own (the
 * icons' names, Tailwind's `group` and `peer`) are left out.
 */
function unstyledClasses(page: Page): Promise<string[]> {
  return page.evaluate(() => {
    const selectors: string[] = [];
    const collect = (rules: CSSRuleList) => {
      for (const rule of rules) {
        if (rule instanceof CSSStyleRule) selectors.push(rule.selectorText);
        if ("cssRules" in rule) collect((rule as CSSGroupingRule).cssRules);
      }
    };
    for (const sheet of document.styleSheets) collect(sheet.cssRules);
    const named = selectors.join(" ");
    const used = new Set<string>();
    for (const element of document.querySelectorAll("[class]"))
      for (const name of element.classList) if (!/^(lucide|group$|peer$)/.test(name)) used.add(name);
    return [...used].filter((name) => !named.includes(`.${CSS.escape(name)}`));
  });
}

const UUID = /^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/;
const textArea = (page: Page) => page.getByRole("textbox", { name: "Escreva sua nota…" });
const status = (page: Page) => page.locator("[data-sticky-status]");

describe("the sticky-note page", () => {
  // A note saved, then all of it replaced by a key: one undo brings back exactly what it held, one redo the key.
  it("takes back replacing the whole note in one undo, after a save, and redoes it", async () => {
    const { page } = await openNote(NOTE);
    await textArea(page).waitFor(PATIENCE);
    await textArea(page).click();
    await page.keyboard.type("Linha A");
    await page.keyboard.press("Enter");
    await page.keyboard.type("Linha B");
    await page.getByText("Salvo", { exact: true }).waitFor(PATIENCE);
    await page.keyboard.press("Control+a");
    await page.keyboard.type("z");
    await expect.poll(() => textArea(page).inputValue()).toBe("z");
    await page.keyboard.press("Control+z");
    await expect.poll(() => textArea(page).inputValue()).toBe("Linha A\nLinha B");
    await page.keyboard.press("Control+Shift+z");
    await expect.poll(() => textArea(page).inputValue()).toBe("z");
  });

  it("writes a burst of keys once, as one paragraph per line, and titles the window", async () => {
    const { page, puts } = await openNote(NOTE);
    await textArea(page).waitFor(PATIENCE);
    expect(await page.title()).toBe("Lembretes");
    await textArea(page).click();
    await page.keyboard.type("a");
    await page.keyboard.press("Enter");
    await page.keyboard.press("Enter");
    await page.keyboard.type("b");
    await page.getByText("Salvo", { exact: true }).waitFor(PATIENCE);
    expect(puts).toHaveLength(1);
    const id = { blockId: expect.stringMatching(UUID) };
    expect(puts[0]).toMatchObject({
      baseRevision: 0,
      payload: {
        json: {
          type: "doc",
          content: [
            { type: "paragraph", attrs: id, content: [{ type: "text", text: "a" }] },
            { type: "paragraph", attrs: id },
            { type: "paragraph", attrs: id, content: [{ type: "text", text: "b" }] },
          ],
        },
      },
    });
    expect(puts[0]!.payload.html.replace(/ data-block-id="[^"]+"/g, "")).toBe("<p>a</p><p></p><p>b</p>");
    expect(await page.evaluate((key) => localStorage.getItem(key), `vindra:desktop:sticky:${NOTE}`)).toBeNull();
    await page.close();
  });

  it("edits a page of paragraphs written in the main window and keeps the ids its blocks had", async () => {
    const written = '<p data-block-id="linha-1">Um</p><p data-block-id="linha-2">Dois</p>';
    expect(await savePageElsewhere(site.service, { workspaceId: WS, documentId: NOTE, token: "ana-token" }, 0, written)).toBe(
      200,
    );
    const { page, puts } = await openNote(NOTE);
    await textArea(page).waitFor(PATIENCE);
    expect(await textArea(page).getAttribute("readonly")).toBeNull();
    await textArea(page).click();
    await page.keyboard.press("Control+End");
    await page.keyboard.press("Enter");
    await page.keyboard.type("Três");
    await page.getByText("Salvo", { exact: true }).waitFor(PATIENCE);
    const html = puts.at(-1)!.payload.html;
    expect(html).toMatch(
      /^<p data-block-id="linha-1">Um<\/p><p data-block-id="linha-2">Dois<\/p><p data-block-id="[0-9a-f-]{36}">Três<\/p>$/,
    );
    await page.close();
  });

  it("stops at a write refused as stale: the conflict, a read-only text area and the reload", async () => {
    const { page, puts } = await openNote(NOTE);
    await textArea(page).waitFor(PATIENCE);
    expect(
      await savePageElsewhere(
        site.service,
        { workspaceId: WS, documentId: NOTE, token: "ana-token" },
        0,
        "<p>de outro lugar</p>",
      ),
    ).toBe(200);
    await textArea(page).fill("daqui");
    await status(page).getByText("Conflito", { exact: true }).waitFor(PATIENCE);
    await page.getByText("A página foi alterada em outro lugar. Recarregue para continuar.").waitFor();
    expect(await textArea(page).getAttribute("readonly")).not.toBeNull();
    expect(puts).toHaveLength(1);
    expect(await unstyledClasses(page)).toEqual([]);

    await page.getByRole("button", { name: "Recarregar" }).click();
    await page.getByText("Há uma alteração local não salva de outra sessão.").waitFor(PATIENCE);
    expect(await textArea(page).inputValue()).toBe("de outro lugar");
    expect(await textArea(page).getAttribute("readonly")).toBeNull();
    await page.close();
  });

  it("names no page for a board, and still closes the window", async () => {
    const { page } = await openNote(BOARD);
    await page.getByText("Esta nota não está disponível ou você perdeu o acesso.").waitFor(PATIENCE);
    expect(await page.title()).toBe("Nota adesiva");
    expect(await unstyledClasses(page)).toEqual([]);
    await page.getByRole("button", { name: "Fechar nota" }).click();
    await expect.poll(() => callsOf(page, "close_sticky_note")).toHaveLength(1);
    await page.close();
  });
});
