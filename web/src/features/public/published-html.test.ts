// @vitest-environment jsdom
import { describe, expect, it } from "vitest";
import type { ScheduleSlice } from "../../frame/idle-slice";
import { publishedPage, publishedSanitiser } from "./published-html";
import { FIRST_SCREEN_PIECES, PublishedPageContent } from "./published-page-content";

const PREFIX = "http://service.test/api/public/documents/tok/assets/";
const ASSET = "3f1c9e0a-5d7b-4c2e-9a1f-8b6d4e2c1a0f";
const PIXEL = "data:image/png;base64,iVBORw0KGgo=";

const sanitise = publishedSanitiser();

const page = (html: string, json: unknown = null) =>
  publishedPage({
    title: "Plano",
    html,
    json,
    locale: "en",
    assetAddress: (id) => `${PREFIX}${id}`,
  });

/** Slices kept until the test runs them, to look at the frame in between. */
function heldSlices() {
  const waiting: (() => void)[] = [];
  const schedule: ScheduleSlice = (run) => {
    waiting.push(run);
    return () => waiting.splice(waiting.indexOf(run), 1);
  };
  const runAll = () => {
    while (waiting.length > 0) waiting.shift()!();
  };
  return { schedule, runAll, waiting };
}

/** The frame's document with the whole page shown in it. */
function shown(html: string, json: unknown = null) {
  const { frameDocument, pieces } = page(html, json);
  const frame = new DOMParser().parseFromString(frameDocument, "text/html");
  const slices = heldSlices();
  new PublishedPageContent(pieces, sanitise).showIn(frame.body, () => undefined, slices.schedule);
  slices.runAll();
  return { frameDocument, body: frame.body };
}

describe("sanitising a published page", () => {
  it.each([
    ["a script", `<p>ok</p><script>alert(1)</script>`, "script"],
    ["an event handler", `<img src="${PIXEL}" onerror="alert(1)">`, "[onerror]"],
    ["a javascript link", `<a href="javascript:alert(1)">x</a>`, "a[href]"],
    ["a frame", `<iframe src="https://evil.test"></iframe>`, "iframe"],
    ["an SVG image", `<svg><script>alert(1)</script></svg>`, "svg"],
  ])("drops %s", (_name, html, selector) => {
    expect(sanitise(html).querySelector(selector)).toBeNull();
  });

  // The frame runs no script and its policy loads only images: what the HTML profile keeps, the reader sees.
  it("keeps what the HTML profile keeps: images from the web, forms, media and styles", () => {
    const body = sanitise(
      `<img src="https://images.example.test/foto.png" alt="Foto"><img src="${PREFIX}${ASSET}" data-asset-id="${ASSET}">` +
        `<img src="${PIXEL}"><form><input name="q"><button>Ok</button></form>` +
        `<video controls src="https://media.example.test/v.mp4"></video><p style="background:url(https://example.test/a.png)">x</p>`,
    );
    expect([...body.querySelectorAll("img")].map((img) => [img.getAttribute("src"), img.getAttribute("data-asset-id")])).toEqual([
      ["https://images.example.test/foto.png", null],
      [`${PREFIX}${ASSET}`, ASSET],
      [PIXEL, null],
    ]);
    expect(["form", "input", "button", "video", "p[style]"].map((selector) => body.querySelector(selector) !== null)).toEqual([
      true,
      true,
      true,
      true,
      true,
    ]);
  });

  it("opens links in a window of their own without a referrer; in-page anchors stay", () => {
    const body = sanitise(`<a href="https://example.test/">web</a><a href="mailto:a@b.test">mail</a><a href="#secao-1">in</a>`);
    const links = [...body.querySelectorAll("a")].map((a) => [
      a.getAttribute("href"),
      a.getAttribute("rel"),
      a.getAttribute("target"),
    ]);
    expect(links).toEqual([
      ["https://example.test/", "noopener noreferrer", "_blank"],
      ["mailto:a@b.test", "noopener noreferrer", "_blank"],
      ["#secao-1", null, null],
    ]);
  });
});

describe("the frame's document", () => {
  it("wraps stored HTML with the locale, the policy, no referrer and the sanitised body", () => {
    const { frameDocument, body } = shown(`<p>Olá</p><script>alert(1)</script><img src=x onerror="alert(1)">`);
    expect(frameDocument).toContain('<html lang="en">');
    expect(frameDocument).toContain("img-src https: http: data:; style-src 'unsafe-inline'; base-uri 'none'; form-action 'none'");
    expect(frameDocument).toContain('<meta name="referrer" content="no-referrer">');
    expect(body.innerHTML).not.toMatch(/<script|onerror/i);
    expect(body.textContent?.trim()).toBe("Olá");
  });

  it("renders the editor tree without the export's own title, its images from the public asset path", () => {
    const tree = {
      type: "doc",
      content: [
        { type: "heading", attrs: { level: 1 }, content: [{ type: "text", text: "Seção" }] },
        { type: "image", attrs: { assetId: ASSET, alt: "Diagrama" } },
      ],
    };
    const { frameDocument, body } = shown("<p>antigo</p>", tree);
    expect(frameDocument).toContain('<html lang="en">');
    expect([...body.querySelectorAll("h1")].map((h) => h.textContent)).toEqual(["Seção"]);
    expect(body.querySelector("img")?.getAttribute("src")).toBe(`${PREFIX}${ASSET}`);
    expect(body.textContent).not.toContain("antigo");
  });

  it("shows a picture placed by its web address as a picture", () => {
    const tree = {
      type: "doc",
      content: [{ type: "image", attrs: { src: "https://images.example.test/foto.png", alt: "Foto" } }],
    };
    const { body } = shown("", tree);
    expect(body.querySelector("img")?.getAttribute("src")).toBe("https://images.example.test/foto.png");
  });

  it.each([
    ["empty stored HTML", "  ", null],
    ["markup without text", "<p> </p><p><br></p>", null],
    ["an empty tree", "", { type: "doc", content: [{ type: "paragraph" }] }],
    ["stored HTML that is only a script", "<script>document.title = 'x'</script>", null],
  ])("has nothing to show for %s", (_name, html, json) => {
    const { pieces } = page(html, json);
    expect(new PublishedPageContent(pieces, sanitise).blank).toBe(true);
  });
});

describe("a long page entering its frame", () => {
  const blocks = (count: number, from = 0) =>
    Array.from({ length: count }, (_, at) => ({ type: "paragraph", content: [{ type: "text", text: `Bloco ${from + at}` }] }));
  const tree = (...content: unknown[][]) => ({ type: "doc", content: content.flat() });

  it("shows the first screen at once and the rest slice by slice, sanitising every block once", () => {
    const { frameDocument, pieces } = page("", tree(blocks(1_000)));
    const frame = new DOMParser().parseFromString(frameDocument, "text/html");
    const seen: string[] = [];
    const counting = (html: string) => {
      seen.push(html);
      return sanitise(html);
    };
    const slices = heldSlices();
    const shownAt: boolean[] = [];
    const content = new PublishedPageContent(pieces, counting);
    content.showIn(frame.body, (complete) => shownAt.push(complete), slices.schedule);

    expect(frame.body.childElementCount).toBe(FIRST_SCREEN_PIECES);
    expect(frame.body.firstElementChild?.textContent).toBe("Bloco 0");
    expect([shownAt, slices.waiting.length]).toEqual([[false], 1]);
    slices.runAll();
    expect(frame.body.childElementCount).toBe(1_000);
    expect(frame.body.lastElementChild?.textContent).toBe("Bloco 999");
    expect([shownAt, content.complete]).toEqual([[false, true], true]);
    expect(seen.join("")).toBe([...pieces].join(""));
  });

  it("reads past blank leading blocks to learn the page is not blank, and shows them all once", () => {
    const emptyParagraphs = Array.from({ length: FIRST_SCREEN_PIECES + 5 }, () => ({ type: "paragraph" }));
    const { frameDocument, pieces } = page("", tree(emptyParagraphs, blocks(3)));
    const frame = new DOMParser().parseFromString(frameDocument, "text/html");
    const content = new PublishedPageContent(pieces, sanitise);
    expect(content.blank).toBe(false);
    const slices = heldSlices();
    content.showIn(frame.body, () => undefined, slices.schedule);
    slices.runAll();
    expect(frame.body.childElementCount).toBe(FIRST_SCREEN_PIECES + 8);
    expect(frame.body.textContent).toBe("Bloco 0Bloco 1Bloco 2");
  });

  it("writes the same pieces on every pass, headings numbered from the first each time", () => {
    const heading = { type: "heading", attrs: { level: 2 }, content: [{ type: "text", text: "Seção" }] };
    const { pieces } = page("", tree([heading], blocks(2), [heading]));
    const first = [...pieces];
    expect([...pieces]).toEqual(first);
    expect(first.join("")).toMatch(/id="secao-1"[\s\S]*id="secao-2"/);
  });

  it("stops adding blocks once stopped", () => {
    const { frameDocument, pieces } = page("", tree(blocks(500)));
    const frame = new DOMParser().parseFromString(frameDocument, "text/html");
    const slices = heldSlices();
    const stop = new PublishedPageContent(pieces, sanitise).showIn(frame.body, () => undefined, slices.schedule);
    stop();
    slices.runAll();
    expect(frame.body.childElementCount).toBe(FIRST_SCREEN_PIECES);
  });
});
