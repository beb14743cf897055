// Large input in the page editor at the page's limits, in Chromium and in the program's own WebKitGTK web view:
// the time from a paste (or a whole document set, as the portable import does) to the first frame that shows
// it, and until the page has been quiet for a second and a half (the quiet itself not counted), beside a
// one-paragraph paste as the floor of the same run. Content at a limit should settle within seconds in the
// program (target 10 s); content past one is refused before anything is drawn (target 250 ms).
//
// The WebKitGTK half drives the built program against the development service on port 5000, which it is built
// to reach, so it runs where that port is free, such as a private network namespace (scripts/bench runs it so):
//
//   unshare --net sh -c 'ip link set lo up && exec npx tsx e2e/bench/page-limits-bench.ts'
import { join } from "node:path";
import type { Page } from "playwright-core";
import { startDevService, type DevService } from "../../devservice/src/server.js";
import { registerTestBrowser } from "../src/browser-handler.js";
import { startDesktopSession, type DesktopSession } from "../src/desktop-session.js";
import { waitFor } from "../src/processes.js";
import { programBinary } from "../src/program.js";
import { SEEDED, signedIn, startSessionSite } from "../src/session-site.js";
import { findWindowHandle, ProgramDriver } from "../src/webdriver.js";

const ANA = SEEDED.ana.sub;
const WS = "7b1d2c3e-4f50-4a6b-8c7d-9e0f1a2b3c4d";
const PAGE = "0a1b2c3d-0000-4000-8000-00000000b001";
const FIXTURE = {
  workspaces: [{ id: WS, name: "Limites" }],
  members: [{ workspaceId: WS, userId: ANA, role: "owner" }],
  documents: [{ id: PAGE, workspaceId: WS, kind: "page", title: "Limites", createdBy: ANA }],
  pages: [{ documentId: PAGE, revisions: [{ html: "<p>x</p>", by: ANA, daysAgo: 1 }] }],
};
const AT_LIMIT_MS = 10_000;
const REFUSED_MS = 250;

const words = (length: number) => {
  const base = "planejamento entrega qualidade equipe produto cliente roteiro métrica ";
  return base.repeat(Math.ceil(length / base.length)).slice(0, length);
};
const nestedList = (levels: number) => "<ul><li><p>nível</p>".repeat(levels) + "</li></ul>".repeat(levels);
const table = (rows: number, columns: number) =>
  `<table>${`<tr>${"<td><p>célula</p></td>".repeat(columns)}</tr>`.repeat(rows)}</table>`;
/** A portable file's tree of `nodes` nodes: paragraphs with their text, and a rule to make the count exact. */
const portableTree = (nodes: number) => ({
  type: "doc",
  content: [
    ...Array.from({ length: (nodes - 2) / 2 }, (_, at) => ({
      type: "paragraph",
      content: [{ type: "text", text: `linha ${at}` }],
    })),
    { type: "horizontalRule" },
  ],
});

interface Case {
  name: string;
  kind: "html" | "text" | "document";
  payload: unknown;
  /** Refused content: the page must stay as it was. */
  refused?: true;
}

const CASES: Case[] = [
  { name: "one paragraph (the floor)", kind: "html", payload: "<p>um parágrafo</p>" },
  { name: "5,000 paragraphs: 10,000 nodes, the paste limit", kind: "html", payload: "<p>linha</p>".repeat(5_000) },
  { name: "1,000,000 characters, the text limit", kind: "text", payload: words(1_000_000) },
  { name: "a table of 30 x 100 cells", kind: "html", payload: table(30, 100) },
  { name: "a list 19 levels deep, the depth limit", kind: "html", payload: nestedList(19) },
  { name: "a portable file of 10,000 nodes, imported", kind: "document", payload: portableTree(10_000) },
  {
    name: "refused: a cell spanning 999,999 columns, 20 rows",
    kind: "html",
    payload: `<table><tr><td colspan="999999">x</td></tr>${"<tr><td>y</td></tr>".repeat(19)}</table>`,
    refused: true,
  },
  { name: "refused: a list nested 3,000 deep", kind: "html", payload: nestedList(3_000), refused: true },
  { name: "refused: 1,000,001 characters", kind: "text", payload: words(1_000_001), refused: true },
];

/**
 * Runs in the page: puts the caret in an emptied editor, hands the content over as a paste (or sets it as the
 * import does), and reports the first frame after it and when the page last stayed busy for more than 50 ms.
 */
const WORKLOAD = `
window.__limits = null;
const [kind, payload] = arguments;
const editor = document.querySelector(".vindra-editor").editor;
editor.commands.setContent("<p></p>");
editor.commands.focus("end");
const size = () => editor.state.doc.content.size;
requestAnimationFrame(async () => {
  const started = performance.now();
  if (kind === "text") editor.view.pasteText(payload);
  else if (kind === "html") editor.view.pasteHTML(payload);
  else editor.chain().focus().setMeta("uiEvent", "import-page").setContent(payload).run();
  await new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 0)));
  const firstFrame = performance.now() - started;
  let busyUntil = performance.now();
  for (let quiet = 0; quiet < 30; ) {
    const before = performance.now();
    await new Promise((resolve) => setTimeout(resolve, 50));
    if (performance.now() - before > 100) {
      busyUntil = performance.now();
      quiet = 0;
    } else quiet += 1;
  }
  window.__limits = { firstFrame, settled: busyUntil - started, size: size() };
});
`;

interface Figures {
  firstFrame: number;
  settled: number;
  size: number;
}

type Run = (item: Case) => Promise<Figures>;

function report(engine: string, results: [Case, Figures | string][]): void {
  const floor = results[0]?.[1];
  console.log(`--- ${engine}`);
  for (const [item, figures] of results) {
    if (typeof figures === "string") {
      console.log(`${item.name.padEnd(52)} ${figures}`);
      continue;
    }
    const target = item.refused ? REFUSED_MS : AT_LIMIT_MS;
    const ratio =
      typeof floor === "object" && floor.settled > 0 ? ` (${(figures.settled / floor.settled).toFixed(1)}x floor)` : "";
    const verdict = item.refused ? (figures.size <= 2 ? "refused" : "NOT REFUSED") : "taken";
    console.log(
      `${item.name.padEnd(52)} first frame ${figures.firstFrame.toFixed(0).padStart(6)} ms  settled ${figures.settled
        .toFixed(0)
        .padStart(6)} ms${ratio}  target ${target} ms  ${verdict}`,
    );
  }
}

async function each(run: Run): Promise<[Case, Figures | string][]> {
  const results: [Case, Figures | string][] = [];
  for (const item of CASES)
    results.push([item, await run(item).catch((error: unknown) => `failed: ${String(error).slice(0, 120)}`)]);
  return results;
}

async function chromium(): Promise<void> {
  const site = await startSessionSite();
  try {
    await site.service.control("/api/reset", { fixture: FIXTURE });
    await site.service.control("/api/tokens", { tokens: { "limits-token": ANA } });
    // Functions this script hands to the page are compiled with their names kept, through this helper.
    await site.browser.context.addInitScript("globalThis.__name = (target) => target;");
    const results = await each(async (item) => {
      const page: Page = await site.open(`/w/${WS}/d/${PAGE}`, { answers: signedIn(SEEDED.ana, "limits-token") });
      try {
        await page.locator(".vindra-editor[contenteditable=true]").waitFor({ timeout: 60_000 });
        await page.evaluate(`(function () { ${WORKLOAD} })(...${JSON.stringify([item.kind, item.payload])})`);
        return (await page
          .waitForFunction(() => (window as { __limits?: Figures | null }).__limits, undefined, {
            timeout: 300_000,
            polling: 250,
          })
          .then((handle) => handle.jsonValue())) as Figures;
      } finally {
        await page.close({ runBeforeUnload: false });
      }
    });
    report("Chromium", results);
  } finally {
    await site.stop();
  }
}

async function webkit(): Promise<void> {
  let service: DevService;
  try {
    service = await startDevService({ port: 5000 });
  } catch (error) {
    console.log(
      `--- WebKitGTK (the program): not run, port 5000 is taken (${String(error)}); run in a private network namespace`,
    );
    return;
  }
  let desktop: DesktopSession | undefined;
  let driver: ProgramDriver | undefined;
  try {
    desktop = await startDesktopSession();
    registerTestBrowser(desktop.env, join(desktop.root, "browser"));
    const control = (path: string, body: unknown) =>
      fetch(`${service.origin}/__test${path}`, {
        method: "POST",
        headers: { "content-type": "application/json" },
        body: JSON.stringify(body),
      });
    await control("/api/reset", { fixture: FIXTURE });
    await control("/oidc/auto-approve", { sub: ANA });
    const program = await ProgramDriver.launch(programBinary(), [], desktop.env);
    driver = program;
    await program.switchToWindow(await findWindowHandle(program, /\/index\.html$/));
    await program.navigate("vindra://localhost/");
    await waitFor("the sign-in button", () =>
      program
        .execute<boolean | null>(
          "const button = [...document.querySelectorAll('button')].find((b) => b.textContent.includes('Continuar com a Kelbor'));" +
            "if (!button) return null; button.click(); return true;",
        )
        .then((clicked) => clicked ?? undefined),
    );
    await waitFor("signed in", async () => (new URL(await program.url()).pathname === "/login" ? undefined : true));
    const address = `vindra://localhost/w/${WS}/d/${PAGE}`;
    const results = await each(async (item) => {
      await program.navigate(address);
      await waitFor(
        "the editor",
        async () => {
          // The sign-in's own navigation may still land after the first one.
          if (!(await program.url()).includes(PAGE)) await program.navigate(address);
          return (await program.execute<boolean>("return !!document.querySelector('.vindra-editor[contenteditable=true]')"))
            ? true
            : undefined;
        },
        { intervalMs: 500 },
      );
      await program.execute(WORKLOAD, [item.kind, item.payload]);
      return waitFor(
        `the figures of "${item.name}"`,
        () => program.execute<Figures | null>("return window.__limits").then((figures) => figures ?? undefined),
        { timeoutMs: 300_000, intervalMs: 500 },
      );
    });
    report("WebKitGTK (the program)", results);
  } finally {
    await driver?.quit();
    await desktop?.stop();
    await service.close();
  }
}

await chromium();
await webkit();
