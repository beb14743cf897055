import { SEEDED, signedIn, startSessionSite } from "../src/session-site.js";
const ANA = SEEDED.ana.sub;
const WS = "5d0f9a52-8c3e-4b7a-9e21-4f6c2d8b1a32";
const LARGE = "0c0c0c0c-0000-4000-8000-000000000002";
const WORDS = "planejamento entrega qualidade equipe produto cliente roteiro métrica design pesquisa decisão contexto".split(" ");
const paragraph = (n: number) => Array.from({ length: 48 }, (_, at) => WORDS[(n * 5 + at * 7) % WORDS.length]).join(" ");
const site = await startSessionSite();
await site.service.control("/api/reset", { fixture: { workspaces: [{ id: WS, name: "B" }], members: [{ workspaceId: WS, userId: ANA, role: "owner" }], documents: [{ id: LARGE, workspaceId: WS, kind: "page", title: "G", createdBy: ANA }] } });
await site.service.control("/api/tokens", { tokens: { "ana-token": ANA } });
const html = Array.from({ length: 2600 }, (_, n) => `<p>${paragraph(n)}</p>`).join("");
await fetch(`${site.service.origin}/api/workspaces/${WS}/documents/${LARGE}/page-content`, { method: "PUT", headers: { authorization: "Bearer ana-token", "content-type": "application/json" }, body: JSON.stringify({ baseRevision: 0, payload: { format: "vindra.page.html", formatVersion: 1, documentId: LARGE, generation: 1, schemaVersion: 1, html } }) });
await site.browser.context.addInitScript("globalThis.__name = (target) => target;");
for (const round of [1, 2]) {
  const t0 = Date.now();
  const page = await site.open(`/w/${WS}`, { answers: signedIn(SEEDED.ana, "ana-token") });
  await page.waitForTimeout(3000);
  const cdp = await page.context().newCDPSession(page);
  await cdp.send("Profiler.enable");
  await cdp.send("Profiler.start");
  const origin = page.url().split("/w/")[0];
  await page.goto(`${origin}/w/${WS}/d/${LARGE}`);
  let last = "";
  for (let i = 0; i < 400; i++) {
    const state = await page.evaluate(() => {
      const s = document.querySelector("[data-page-screen]");
      const e = document.querySelector(".vindra-editor");
      return `${s?.getAttribute("data-collaborative") ?? "-"} ${e?.getAttribute("contenteditable")} ${e?.childElementCount} ${document.querySelector("[data-save-state]")?.getAttribute("data-save-state")} ${document.querySelector("[data-collaboration-hint]")?.textContent ?? ""}`;
    });
    if (state !== last) { console.log(round, Date.now() - t0, state); last = state; }
    if (state.startsWith("true true 2600 saved")) break;
    await page.waitForTimeout(50);
  }
  const { profile } = (await cdp.send("Profiler.stop")) as { profile: { nodes: { id: number; callFrame: { functionName: string; url: string; lineNumber: number }; hitCount: number; children?: number[] }[]; samples: number[]; timeDeltas: number[] } };
  const self = new Map<string, number>();
  for (const node of profile.nodes) {
    const key = `${node.callFrame.functionName || "(anon)"} ${node.callFrame.url.split("/").pop()}:${node.callFrame.lineNumber}`;
    self.set(key, (self.get(key) ?? 0) + node.hitCount);
  }
  console.log([...self].sort((a, b) => b[1] - a[1]).slice(0, 25).map(([k, v]) => `${v} ${k}`).join("\n"));
  await page.close();
}
await site.stop();
