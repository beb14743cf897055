// A published page and board as anyone with the link sees them, in the program's own WebKitGTK web view (signed
// out) and in Chromium: stored HTML shown without its script or event handlers, a board read-only with its
// shapes, and the unavailable page for an unknown link and for a withdrawn one. Screenshots go to
// out/webkit-public/<engine>/.
import { afterAll, beforeAll, beforeEach, describe, expect, it } from "vitest";
import { ANA, centerOf, ENGINES, startEngineSite, type EngineSite, type EngineView } from "../src/engines.js";
import { rectangleElement } from "../src/board-fixture.js";

const WS = "5e0c1d2a-3b4f-4c6d-8e9f-0a1b2c3d4e51";
const PAGE = "5e0c1d2a-0000-4000-8000-0000000000a1";
const BOARD = "5e0c1d2a-0000-4000-8000-0000000000b1";
const BEARER = "e2e-public-ana";

const FIXTURE = {
  workspaces: [{ id: WS, name: "Publicações" }],
  members: [{ workspaceId: WS, userId: ANA.sub, role: "owner" }],
  documents: [
    { id: PAGE, workspaceId: WS, kind: "page", title: "Nota pública", createdBy: ANA.sub },
    { id: BOARD, workspaceId: WS, kind: "board", title: "Quadro aberto", createdBy: ANA.sub },
  ],
  pages: [
    {
      documentId: PAGE,
      revisions: [
        {
          html:
            "<p>Texto publicado</p><script>parent.hacked = 'script'</script>" +
            `<img src="x" onerror="parent.hacked = 'onerror'"><p onclick="parent.hacked = 'click'">fim</p>`,
          by: ANA.sub,
          daysAgo: 1,
        },
      ],
    },
  ],
  boards: [
    {
      documentId: BOARD,
      scene: {
        version: 1,
        elements: [rectangleElement("shape-a", 0, "Ideia"), rectangleElement("shape-b", 420, "Entrega")],
        edges: [],
        groups: [],
      },
      by: ANA.sub,
      daysAgo: 1,
    },
  ],
};

const UNAVAILABLE = "Este link não está disponível";

describe.each(ENGINES)("a published document in %s", (engine) => {
  let site: EngineSite;

  beforeAll(async () => {
    site = await startEngineSite(engine, { shots: "webkit-public", signedOut: true });
  });
  afterAll(async () => {
    await site?.stop();
  });
  beforeEach(async () => {
    await site.load(FIXTURE);
    await site.service.control("/api/tokens", { tokens: { [BEARER]: ANA.sub } });
  });

  async function publication(documentId: string, method: "POST" | "DELETE"): Promise<string | null> {
    const answer = await fetch(`${site.service.origin}/api/workspaces/${WS}/documents/${documentId}/publication`, {
      method,
      headers: { authorization: `Bearer ${BEARER}` },
    });
    expect(answer.status).toBe(200);
    return ((await answer.json()) as { publication: { token: string } | null }).publication?.token ?? null;
  }

  const showsText = (view: EngineView, text: string) =>
    view.waitFor(`the text "${text}"`, (wanted) => document.body.innerText.includes(wanted), text);

  /** The public requests went out without any credentials. */
  async function expectNoCredentials(): Promise<void> {
    const publicRequests = (await site.service.log()).filter((entry) => entry.path.startsWith("/api/public/"));
    expect(publicRequests.length).toBeGreaterThan(0);
    expect(publicRequests.map((entry) => entry.headers.authorization)).toEqual(publicRequests.map(() => null));
  }

  it("shows stored HTML without its script or event handlers", async () => {
    const token = await publication(PAGE, "POST");
    const view = await site.open(`/p/${encodeURIComponent(token ?? "")}`);
    const frame = await view.waitFor("the page's frame with its text", () => {
      const content = document.querySelector<HTMLIFrameElement>('iframe[title="Conteúdo da página"]');
      const body = content?.contentDocument?.body;
      if (!content || !body?.innerText.includes("fim")) return null;
      return {
        text: body.innerText,
        sandbox: content.getAttribute("sandbox"),
        scripts: body.querySelectorAll("script").length,
        handlers: body.querySelectorAll("[onerror], [onclick]").length,
        hacked: (window as unknown as { hacked?: string }).hacked ?? null,
      };
    });
    expect(frame).toEqual({
      text: expect.stringContaining("Texto publicado"),
      sandbox: "allow-same-origin allow-popups",
      scripts: 0,
      handlers: 0,
      hacked: null,
    });
    await showsText(view, "Página pública");
    await site.shoot(view, "page");
    await expectNoCredentials();
  });

  it("opens a published board read-only with its shapes, pans and zooms it, then shows the unavailable page once withdrawn", async () => {
    const token = await publication(BOARD, "POST");
    const path = `/p/${encodeURIComponent(token ?? "")}`;
    const view = await site.open(path);
    const board = await view.waitFor("the board's shapes", () => {
      const area = document.querySelector("[data-public-board]");
      const ids = [...(area?.querySelectorAll("[data-element-id]") ?? [])].map((node) => node.getAttribute("data-element-id"));
      return ids.length === 2
        ? { ids: ids.sort(), editable: area?.querySelector("[contenteditable=true], textarea") !== null }
        : null;
    });
    expect(board).toEqual({ ids: ["shape-a", "shape-b"], editable: false });
    await showsText(view, "Quadro público");
    await site.shoot(view, "board");

    // Dragging the empty board pans it under the pointer; Ctrl with the wheel zooms about the pointer.
    const shapeBox = () =>
      view.evaluate(() => {
        const box = document.querySelector('[data-element-id="shape-a"]')!.getBoundingClientRect();
        return { x: box.x, y: box.y, width: box.width };
      });
    const start = await shapeBox();
    const empty = await view.evaluate(() => {
      const box = document.querySelector("[data-public-board]")!.getBoundingClientRect();
      // Clear of the zoom bar at the bottom left.
      return { x: box.right - 160, y: box.bottom - 40 };
    });
    await view.drag(empty, { x: empty.x + 120, y: empty.y - 60 }, { steps: 6 });
    const panned = await view.waitFor(
      "the board panned by the drag",
      (from) => {
        const box = document.querySelector('[data-element-id="shape-a"]')!.getBoundingClientRect();
        // The whole way, not a step of it on the way.
        return Math.abs(box.x - from.x - 120) < 1.5 ? { dx: box.x - from.x, dy: box.y - from.y } : null;
      },
      start,
    );
    expect(panned.dx).toBeCloseTo(120, 0);
    expect(panned.dy).toBeCloseTo(-60, 0);
    const before = await shapeBox();
    await view.evaluate((at) => {
      const board = document.querySelector("[data-public-board] .vb-board")!;
      const wheel = { deltaY: -500, ctrlKey: true, bubbles: true, cancelable: true, clientX: at.x, clientY: at.y };
      board.dispatchEvent(new WheelEvent("wheel", wheel));
    }, before);
    const zoomed = await view.waitFor(
      "the board zoomed",
      (from) => {
        const box = document.querySelector('[data-element-id="shape-a"]')!.getBoundingClientRect();
        return box.width !== from.width ? { x: box.x - from.x, y: box.y - from.y, scale: box.width / from.width } : null;
      },
      before,
    );
    expect(zoomed.scale).toBeCloseTo(2, 1);
    expect(Math.abs(zoomed.x) + Math.abs(zoomed.y)).toBeLessThan(1);

    // The zoom bar is the one control the board shows; its steps zoom about the view's centre.
    const bar = await view.evaluate(() =>
      [...document.querySelectorAll("[data-public-board] button")].map((button) => button.getAttribute("aria-label")),
    );
    expect(bar).toEqual([
      "Diminuir zoom",
      expect.stringMatching(/^\d+% — Redefinir zoom \(100%\)$/),
      "Aumentar zoom",
      "Ajustar ao conteúdo",
    ]);
    const beforeStep = await shapeBox();
    const percent = Number(
      await view.evaluate(() => document.querySelector("[data-public-board] .vb-zoom-value")?.textContent?.replace("%", "")),
    );
    await view.click(await centerOf(view, "[data-public-board] .vb-zoom-value"));
    const reset = await view.waitFor(
      "the zoom back at 100%",
      (from) => {
        const box = document.querySelector('[data-element-id="shape-a"]')!.getBoundingClientRect();
        const value = document.querySelector("[data-public-board] .vb-zoom-value")?.textContent;
        return value === "100%" ? { scale: box.width / from.width } : null;
      },
      beforeStep,
    );
    expect(reset.scale).toBeCloseTo(100 / percent, 1);
    await expectNoCredentials();

    await publication(BOARD, "DELETE");
    const after = await site.open(path);
    await showsText(after, UNAVAILABLE);
    expect(await after.evaluate(() => document.querySelector("[data-public-board]") === null)).toBe(true);
    await site.shoot(after, "withdrawn");
  });

  it("shows the unavailable page for an unknown link", async () => {
    const view = await site.open("/p/no-such-link");
    await showsText(view, UNAVAILABLE);
    await showsText(view, "Ir para o Vindra");
  });
});
