// The document tree at 10,000 documents in Chromium against the development service: only the rows in view
// are in the page, the keyboard and a drag reach rows beyond the fold and bring them into view, and a nested
// document opened by its address shows with its parents expanded.
import type { Page, Request } from "playwright-core";
import { describe, expect, it } from "vitest";
import { LARGE_ROOTS, LARGE_WORKSPACE as WS, largeTreeFixture, largeTreeId } from "../src/large-tree.js";
import { SEEDED, signedIn, useSessionSite, type SessionSite } from "../src/session-site.js";

const ANA = SEEDED.ana.sub;
const COUNT = 10_000;
const ROW_HEIGHT = 34;

let site: SessionSite;
useSessionSite({ tokens: { "tree-token": ANA }, fixture: largeTreeFixture(COUNT, ANA) }, (started) => (site = started));

interface Sent {
  path: string;
  body: unknown;
}

async function openWorkspace(path = `/w/${WS}`): Promise<{ page: Page; writes: Sent[] }> {
  const page = await site.open(path, { answers: signedIn(SEEDED.ana, "tree-token") });
  await page.setViewportSize({ width: 1280, height: 800 });
  const writes: Sent[] = [];
  page.on("request", (request: Request) => {
    if (request.method() !== "PATCH") return;
    writes.push({ path: new URL(request.url()).pathname, body: request.postDataJSON() as unknown });
  });
  await page.waitForSelector("[data-slot=document-tree] [role=treeitem]");
  return { page, writes };
}

const rowSelector = (id: string) => `[role=treeitem][data-row-id="${id}"]`;
const focusedRow = (page: Page) =>
  page.evaluate(() => {
    const item = document.activeElement;
    return {
      id: item?.getAttribute("data-row-id"),
      position: item?.getAttribute("aria-posinset"),
      level: item?.getAttribute("aria-level"),
    };
  });

/** Whether the row lies wholly inside the tree's scrolled view. */
const inView = (page: Page, id: string) =>
  page.evaluate((selector) => {
    const row = document.querySelector(selector)?.getBoundingClientRect();
    const view = document.querySelector("[data-tree-scroll]")!.getBoundingClientRect();
    return row !== undefined && row.top >= view.top - 0.5 && row.bottom <= view.bottom + 0.5;
  }, rowSelector(id));

/** Scrolls the tree so that the shared section's root row `r` is the last row wholly in view. */
async function scrollSharedRootToBottom(page: Page, r: number): Promise<void> {
  await page.evaluate(
    ({ r, height }) => {
      const scroller = document.querySelector<HTMLElement>("[data-tree-scroll]")!;
      const list = document.querySelector("[role=tree][aria-label=Compartilhados]")!;
      const top = list.getBoundingClientRect().top - scroller.getBoundingClientRect().top + scroller.scrollTop;
      scroller.scrollTop = top + (r + 1) * height - scroller.clientHeight;
    },
    { r, height: ROW_HEIGHT },
  );
  await page.waitForSelector(rowSelector(largeTreeId(r + 1)));
}

describe("document tree at 10,000 documents", () => {
  it("holds only the rows in view, each announcing its level and place", async () => {
    const { page } = await openWorkspace();
    const inPage = () => page.locator("[role=treeitem]").count();
    expect(await inPage()).toBeLessThan(100);
    await page.evaluate(() => {
      const scroller = document.querySelector<HTMLElement>("[data-tree-scroll]")!;
      scroller.scrollTop = scroller.scrollHeight;
    });
    const last = page.locator(rowSelector(largeTreeId(LARGE_ROOTS)));
    await last.waitFor();
    expect(await last.getAttribute("aria-posinset")).toBe(String(LARGE_ROOTS));
    expect(await last.getAttribute("aria-setsize")).toBe(String(LARGE_ROOTS));
    expect(await last.getAttribute("aria-level")).toBe("1");
    expect(await inPage()).toBeLessThan(100);
    await page.close();
  });

  it("arrow keys and Alt+ArrowDown reach rows beyond the fold and scroll them into view", async () => {
    const { page, writes } = await openWorkspace();
    await page.evaluate(() => {
      document.querySelector<HTMLElement>("[data-tree-scroll]")!.scrollTop = 0;
    });
    await page.locator("[role=tree][aria-label=Privados] [role=treeitem][aria-posinset='1']").focus();
    for (let step = 0; step < 40; step += 1) await page.keyboard.press("ArrowDown");
    await expect.poll(() => focusedRow(page).then((row) => row.position)).toBe("41");
    await expect.poll(async () => inView(page, (await focusedRow(page)).id!)).toBe(true);

    await page.keyboard.press("End");
    await expect.poll(() => focusedRow(page).then((row) => row.id)).toBe(largeTreeId(LARGE_ROOTS));
    await expect.poll(() => inView(page, largeTreeId(LARGE_ROOTS))).toBe(true);

    // Root 30 is the last row in view; two moves down take it below the fold.
    await scrollSharedRootToBottom(page, 30);
    const moved = largeTreeId(31);
    await page.locator(rowSelector(moved)).evaluate((row: HTMLElement) => row.focus({ preventScroll: true }));
    for (const _ of [1, 2]) {
      const answered = page.waitForResponse((response) => response.request().method() === "PATCH");
      await page.keyboard.press("Alt+ArrowDown");
      await answered;
    }
    expect(writes.map((write) => write.body)).toEqual([
      { parentId: null, version: 1, afterId: largeTreeId(32) },
      { parentId: null, version: 2, afterId: largeTreeId(33) },
    ]);
    await expect.poll(() => focusedRow(page)).toEqual({ id: moved, position: "33", level: "1" });
    await expect.poll(() => inView(page, moved)).toBe(true);
    await page.close();
  });

  it("dragging a row to the edge scrolls the tree, and dropping it on a row below the fold moves it inside that row", async () => {
    const { page, writes } = await openWorkspace();
    // The first shared root stays in view near the top.
    const viewHeight = (await page.locator("[data-tree-scroll]").boundingBox())!.height;
    await scrollSharedRootToBottom(page, Math.floor(viewHeight / ROW_HEIGHT) - 3);
    const source = largeTreeId(1);
    const target = largeTreeId(60);
    const sourceBox = (await page.locator(`${rowSelector(source)} > [data-row]`).boundingBox())!;
    const view = (await page.locator("[data-tree-scroll]").boundingBox())!;
    const x = sourceBox.x + sourceBox.width / 2;
    await page.mouse.move(x, sourceBox.y + sourceBox.height / 2);
    await page.mouse.down();
    await page.mouse.move(x, sourceBox.y + sourceBox.height / 2 + 12, { steps: 4 });
    // The section drop zones take no room: the rows stay where they were.
    expect((await page.locator(`${rowSelector(largeTreeId(2))} > [data-row]`).boundingBox())!.y).toBeCloseTo(
      sourceBox.y + ROW_HEIGHT,
      0,
    );
    // Near the bottom edge the tree scrolls by itself until the target row comes into the middle of the view.
    await page.mouse.move(x, view.y + view.height - 24, { steps: 4 });
    await page.waitForFunction(
      ({ selector }) => {
        const row = document.querySelector(selector)?.getBoundingClientRect();
        const area = document.querySelector("[data-tree-scroll]")!.getBoundingClientRect();
        return row !== undefined && row.top > area.top + area.height * 0.3 && row.bottom < area.top + area.height * 0.75;
      },
      { selector: rowSelector(target) },
      { polling: "raf" },
    );
    const middle = async () => {
      const box = (await page.locator(`${rowSelector(target)} > [data-row]`).boundingBox())!;
      return { x: box.x + box.width / 2, y: box.y + box.height / 2 };
    };
    let point = await middle();
    await page.mouse.move(point.x, point.y, { steps: 2 });
    point = await middle();
    await page.mouse.move(point.x, point.y, { steps: 2 });
    await expect.poll(() => page.locator(`${rowSelector(target)} > [data-row]`).getAttribute("data-drop")).toBe("inside");
    await page.mouse.up();
    await expect.poll(() => writes.length).toBe(1);
    expect(writes[0]).toEqual({ path: `/api/workspaces/${WS}/documents/${source}`, body: { parentId: target, version: 1 } });
    await expect.poll(() => page.locator(rowSelector(target)).getAttribute("aria-expanded")).toBe("true");
    await expect.poll(() => page.locator(rowSelector(source)).getAttribute("aria-level")).toBe("2");
    await page.close();
  });

  it("typing in the sidebar's search shows the matches under their parents, and erasing it brings back every root", async () => {
    const { page } = await openWorkspace();
    // Each row in the page: its id, level and place among the rows shown beside it.
    const shownRows = () =>
      page
        .locator("[role=treeitem]")
        .evaluateAll((items) =>
          items.map((item) =>
            ["data-row-id", "aria-level", "aria-posinset", "aria-setsize"].map((name) => item.getAttribute(name)).join(" "),
          ),
        );
    // Root 496 is "Orçamento 496"; its children (root + 1,000 k) are "Notas 496.k", the only titles holding "notas 496.".
    const root = `${largeTreeId(497)} 1 497 1000`;
    const child = (k: number, of: number, at = k + 1) => `${largeTreeId(LARGE_ROOTS + 496 + 1000 * k + 1)} 2 ${at} ${of}`;
    const nine = [`${largeTreeId(497)} 1 1 1`, ...[0, 1, 2, 3, 4, 5, 6, 7, 8].map((k) => child(k, 9))];
    const search = page.locator("[data-sidebar-search]");
    await search.click();
    await page.keyboard.type("notas 496.");
    await expect.poll(shownRows).toEqual(nine);
    await page.keyboard.type("3");
    await expect.poll(shownRows).toEqual([`${largeTreeId(497)} 1 1 1`, child(3, 1, 1)]);
    await page.keyboard.press("Backspace");
    await expect.poll(shownRows).toEqual(nine);
    await page.keyboard.press("Control+A");
    await page.keyboard.press("Backspace");
    // Root 0, "Roteiro 0", back in the page: the filter is gone.
    await page.locator(rowSelector(largeTreeId(1))).waitFor();
    await scrollSharedRootToBottom(page, 496);
    await expect.poll(() => shownRows().then((rows) => rows.includes(root))).toBe(true);
    expect(await search.inputValue()).toBe("");
    await page.close();
  });

  it("the top row, kept in view while a search for its title is typed and erased, stays the same element", async () => {
    // The overview: no document open for the tree to keep in view. The first row matches every prefix of its own
    // title, and stays first.
    const { page } = await openWorkspace(`/w/${WS}/overview`);
    const first = page.locator("[role=treeitem]").first();
    await expect.poll(() => first.getAttribute("aria-posinset")).toBe("1");
    const id = (await first.getAttribute("data-row-id"))!;
    const title = await first.locator("[data-row-open]").innerText();
    const row = (await first.elementHandle())!;
    await page.locator("[data-sidebar-search]").click();
    await page.keyboard.type(title);
    await expect.poll(() => page.locator("[role=treeitem]").count()).toBeLessThan(5);
    await page.locator(rowSelector(id)).waitFor();
    for (let key = 0; key < title.length; key += 1) await page.keyboard.press("Backspace");
    // Rows enough to fill the view again.
    const fitting = await page.evaluate(
      (height) => Math.floor(document.querySelector("[data-tree-scroll]")!.clientHeight / height),
      ROW_HEIGHT,
    );
    await expect.poll(() => page.locator("[role=treeitem]").count()).toBeGreaterThanOrEqual(fitting);
    expect(await row.evaluate((element) => element.isConnected)).toBe(true);
    expect(await row.getAttribute("data-row-id")).toBe(id);
    await page.close();
  });

  it("rows a search takes away wait out of sight and come back as the same elements once it is erased", async () => {
    const { page } = await openWorkspace(`/w/${WS}/overview`);
    const first = page.locator("[role=tree][aria-label=Privados] [role=treeitem][aria-posinset='1']");
    const id = (await first.getAttribute("data-row-id"))!;
    const row = (await first.elementHandle())!;
    const search = page.locator("[data-sidebar-search]");
    await search.click();
    await page.keyboard.type("zzz");
    await page.getByText("Nenhum documento encontrado.").waitFor();
    // Nothing of the waiting rows shows, is announced, is reached by its document or lengthens the scroll.
    const waiting = await page.evaluate(() => {
      const scroller = document.querySelector<HTMLElement>("[data-tree-scroll]")!;
      return {
        rows: document.querySelectorAll("[role=treeitem], [data-row-id]").length,
        announced: [...document.querySelectorAll("[role=tree]")].filter((tree) => !tree.closest("[hidden], [aria-hidden=true]"))
          .length,
        scrolls: scroller.scrollHeight > scroller.clientHeight,
      };
    });
    expect(waiting).toEqual({ rows: 0, announced: 0, scrolls: false });
    for (let key = 0; key < 3; key += 1) await page.keyboard.press("Backspace");
    await page.locator(rowSelector(id)).waitFor();
    expect(await row.getAttribute("data-row-id")).toBe(id);
    expect(await row.evaluate((element) => element.isConnected)).toBe(true);
    await page.close();
  });

  it("a first search shows the rows of a section below the fold in elements made ahead of it", async () => {
    const { page } = await openWorkspace(`/w/${WS}/overview`);
    // The shared section lies below the private one's hundreds of rows: none of its rows is in view.
    const sharedElements = () => page.locator("[role=tree][aria-label=Compartilhados] > li");
    await expect.poll(() => sharedElements().count()).toBeGreaterThan(20);
    expect(await page.locator("[role=tree][aria-label=Compartilhados] [role=treeitem]").count()).toBe(0);
    const madeAhead = await sharedElements().elementHandles();
    await page.locator("[data-sidebar-search]").click();
    await page.keyboard.type("plano 1");
    // The matches under their parents: the top row is a root that holds some.
    const first = page.locator("[role=tree][aria-label=Compartilhados] [role=treeitem]").first();
    await page.locator(`[role=treeitem][aria-label^="Plano 1"]`).first().waitFor();
    const firstShown = (await first.elementHandle())!;
    const reused = await page.evaluate(([shown, ...ahead]) => ahead.includes(shown!), [firstShown, ...madeAhead]);
    expect(reused).toBe(true);
    await page.close();
  });

  it("a nested document opened by its address shows its row, its parents expanded", async () => {
    // The first child of root 700, far below the fold.
    const root = largeTreeId(701);
    const child = largeTreeId(LARGE_ROOTS + 701);
    const { page } = await openWorkspace(`/w/${WS}/d/${child}`);
    const row = page.locator(rowSelector(child));
    await row.waitFor();
    expect(await page.locator(rowSelector(root)).getAttribute("aria-expanded")).toBe("true");
    expect(await row.getAttribute("aria-current")).toBe("page");
    expect(await row.getAttribute("aria-level")).toBe("2");
    await expect.poll(() => inView(page, child)).toBe(true);
    await page.close();
  });
});
