// The public link of a published page opened, signed out, in a browser on the machine, from the development
// service `make run` starts (its script, the build being done): Chromium, and WebKitGTK's own small browser.
// The page shows in its frame with a picture placed by web address, and the frame grows with the picture when
// it arrives after the text; a link no longer published shows the unavailable page.
import { spawn, type ChildProcess } from "node:child_process";
import { once } from "node:events";
import { createServer, type Server, type ServerResponse } from "node:http";
import type { AddressInfo } from "node:net";
import { fileURLToPath } from "node:url";
import type { Page } from "playwright-core";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { launchBrowser } from "../src/browser.js";
import { startDesktopSession, type DesktopSession } from "../src/desktop-session.js";
import { ANA } from "../src/engines.js";
import { exitOf, waitFor } from "../src/processes.js";
import { programBinary } from "../src/program.js";
import { ProgramDriver } from "../src/webdriver.js";

const REPO = fileURLToPath(new URL("../..", import.meta.url));
/** The address the client's copied links name ("Copiar link" in the share dialog). */
const LINK_ORIGIN = "http://127.0.0.1:5000";
const MINI_BROWSER = "/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser";

const WS = "6a1d2e3b-4c5f-4d7e-8f90-1a2b3c4d5e61";
const PAGE = "6a1d2e3b-0000-4000-8000-0000000000a1";
const BEARER = "e2e-public-link-ana";
const PICTURE_HEIGHT = 1400;
const PICTURE = `<svg xmlns="http://www.w3.org/2000/svg" width="600" height="${PICTURE_HEIGHT}"><rect width="600" height="${PICTURE_HEIGHT}" fill="#806fe0"/></svg>`;

const fixture = (pictureAddress: string) => ({
  workspaces: [{ id: WS, name: "Publicações" }],
  members: [{ workspaceId: WS, userId: ANA.sub, role: "owner" }],
  documents: [{ id: PAGE, workspaceId: WS, kind: "page", title: "Roteiro aberto", createdBy: ANA.sub }],
  pages: [
    {
      documentId: PAGE,
      revisions: [
        {
          html: "<p>Texto antes da foto</p>",
          json: {
            type: "doc",
            content: [
              { type: "paragraph", content: [{ type: "text", text: "Texto antes da foto" }] },
              { type: "image", attrs: { src: pictureAddress, alt: "Foto da web" } },
              { type: "paragraph", content: [{ type: "text", text: "Fim do roteiro" }] },
            ],
          },
          by: ANA.sub,
          daysAgo: 1,
        },
      ],
    },
  ],
});

/**
 * A web site with one picture, each request of which it holds until the test lets it go: the picture arrives
 * after the page's text, as a slow site's does.
 */
async function startPictureSite() {
  const held: ServerResponse[] = [];
  const server: Server = createServer((req, res) => {
    if (req.url !== "/foto.svg") return void res.writeHead(404).end();
    held.push(res);
  });
  server.listen(0, "127.0.0.1");
  await once(server, "listening");
  return {
    address: `http://127.0.0.1:${(server.address() as AddressInfo).port}/foto.svg`,
    requested: () => held.length > 0 || undefined,
    release: () => {
      for (const res of held.splice(0))
        res.writeHead(200, { "content-type": "image/svg+xml", "cache-control": "no-store" }).end(PICTURE);
    },
    close: () =>
      new Promise<void>((done) => {
        server.close(() => done());
        server.closeAllConnections();
      }),
  };
}

/** A browser of the machine, as a person opens a link in it: a fresh profile, no program around it. */
interface Browser {
  open(url: string): Promise<void>;
  /** Runs a function's source in the page and answers its value. */
  evaluate<T>(source: string): Promise<T>;
  /** Content-security-policy violations its pages reported, where the browser tells them. */
  readonly violations?: readonly string[];
  close(): Promise<void>;
}

async function chromium(): Promise<Browser> {
  const session = await launchBrowser({ locale: "pt-BR" });
  let page: Page | undefined;
  return {
    violations: session.violations,
    open: async (url) => {
      page ??= await session.context.newPage();
      await page.goto(url);
    },
    evaluate: (source) => page!.evaluate(`(${source})()`),
    close: () => session.close(),
  };
}

async function webkit(env: NodeJS.ProcessEnv): Promise<Browser> {
  const driver = await ProgramDriver.launch(MINI_BROWSER, [], { ...env, LANGUAGE: "pt_BR" });
  return {
    open: (url) => driver.navigate(url),
    evaluate: (source) => driver.execute(`return (${source})();`),
    close: () => driver.quit(),
  };
}

const BROWSERS = [
  ["Chromium", () => chromium()],
  ["WebKitGTK", (env: NodeJS.ProcessEnv) => webkit(env)],
] as const;

describe("a public link opened in a browser", () => {
  let desktop: DesktopSession;
  let run: { child: ChildProcess; output: () => string };
  let pictures: Awaited<ReturnType<typeof startPictureSite>>;

  const service = async (path: string, init: RequestInit = {}) => {
    const answer = await fetch(`${LINK_ORIGIN}${path}`, init);
    expect(answer.status, await answer.clone().text()).toBe(200);
    return answer;
  };
  const publication = async (method: "POST" | "DELETE") =>
    (
      (await (
        await service(`/api/workspaces/${WS}/documents/${PAGE}/publication`, {
          method,
          headers: { authorization: `Bearer ${BEARER}` },
        })
      ).json()) as { publication: { token: string } | null }
    ).publication?.token;
  const control = (path: string, body: unknown) =>
    service(`/__test${path}`, { method: "POST", headers: { "content-type": "application/json" }, body: JSON.stringify(body) });

  beforeAll(async () => {
    desktop = await startDesktopSession({ secretService: false });
    pictures = await startPictureSite();
    const child = spawn("bash", ["scripts/run-dev", programBinary()], {
      cwd: REPO,
      env: desktop.env,
      detached: true,
      stdio: ["ignore", "pipe", "pipe"],
    });
    let output = "";
    child.stdout.on("data", (chunk: Buffer) => (output += chunk.toString()));
    child.stderr.on("data", (chunk: Buffer) => (output += chunk.toString()));
    run = { child, output: () => output };
    await waitFor(
      "the development service of make run",
      () => output.includes(`Development service: ${LINK_ORIGIN}`) || undefined,
    );
    await control("/api/reset", { fixture: fixture(pictures.address) });
    await control("/api/tokens", { tokens: { [BEARER]: ANA.sub } });
  });

  afterAll(async () => {
    if (run && run.child.exitCode === null && run.child.signalCode === null) {
      // As Ctrl+C in the terminal: the program and the service end together.
      process.kill(-(run.child.pid ?? 0), "SIGINT");
      await exitOf(run.child);
    }
    await pictures?.close();
    await desktop?.stop();
  });

  it.each(BROWSERS)(
    "shows the published page read-only in %s, its frame as tall as the web picture that arrives last",
    async (_name, start) => {
      const token = await publication("POST");
      const link = `${LINK_ORIGIN}/p/${encodeURIComponent(token ?? "")}`;
      const page = await fetch(link);
      expect([page.status, page.headers.get("content-security-policy")]).toEqual([
        200,
        expect.stringMatching(/script-src 'self' /),
      ]);

      const browser = await start(desktop.env);
      try {
        await browser.open(link);
        const frameText = await waitFor("the page's text in its frame", () =>
          browser
            .evaluate<string | null>(
              `() => {
            const body = document.querySelector('iframe[title="Conteúdo da página"]')?.contentDocument?.body;
            return body?.innerText.includes("Fim do roteiro") ? document.body.innerText : null;
          }`,
            )
            .then((text) => text ?? undefined),
        );
        expect(frameText).toContain("Página pública");
        expect(frameText).toContain("Roteiro aberto");
        expect(await browser.evaluate<boolean>(`() => document.querySelector("[contenteditable=true]") === null`)).toBe(true);

        await waitFor("the picture asked of its site", pictures.requested);
        pictures.release();
        // The frame's viewport holds the whole content: the frame grew with the picture, and nothing scrolls inside.
        const frameState = `() => {
          const frame = document.querySelector('iframe[title="Conteúdo da página"]');
          const inside = frame?.contentDocument;
          const picture = inside?.querySelector("img");
          if (!frame || !inside?.scrollingElement || !picture) return null;
          const root = inside.scrollingElement;
          return {
            loaded: picture.complete && picture.naturalHeight > 0,
            viewport: frame.clientHeight,
            content: Math.ceil(inside.documentElement.getBoundingClientRect().height),
            overflow: root.scrollHeight - root.clientHeight,
          };
        }`;
        type FrameState = { loaded: boolean; viewport: number; content: number; overflow: number };
        let last: FrameState | null = null;
        const shown = await waitFor("the frame as tall as its content with the picture in", async () => {
          last = await browser.evaluate<FrameState | null>(frameState);
          return last?.loaded && last.viewport >= last.content && last.overflow <= 0 ? last : undefined;
        }).catch((error: unknown) => {
          throw new Error(`${String(error)}; last seen ${JSON.stringify(last)}`);
        });
        expect(shown.content).toBeGreaterThan(PICTURE_HEIGHT);

        await publication("DELETE");
        await browser.open(link);
        await waitFor("the unavailable page", () =>
          browser
            .evaluate<boolean>(`() => document.body.innerText.includes("Este link não está disponível")`)
            .then((found) => found || undefined),
        );
        expect(browser.violations ?? []).toEqual([]);
      } finally {
        await browser.close();
      }
    },
  );
});
