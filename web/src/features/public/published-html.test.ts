// @vitest-environment jsdom
import { describe, expect, it } from "vitest";
import { publishedPageDocument, sanitisePublishedBody } from "./published-html";

const PREFIX = "http://service.test/api/public/documents/tok/assets/";
const ASSET = "3f1c9e0a-5d7b-4c2e-9a1f-8b6d4e2c1a0f";
const PIXEL = "data:image/png;base64,iVBORw0KGgo=";

const page = (html: string, json: unknown = null) =>
  publishedPageDocument({
    title: "Plano",
    html,
    json,
    locale: "en",
    assetAddress: (id) => `${PREFIX}${id}`,
    assetPrefix: PREFIX,
  });

const bodyOf = (document: string | null) => {
  const frame = new DOMParser().parseFromString(document ?? "", "text/html");
  return frame.body;
};

describe("sanitising a published page", () => {
  it.each([
    ["a script", `<p>ok</p><script>alert(1)</script>`, "script"],
    ["an event handler", `<img src="${PIXEL}" onerror="alert(1)">`, "[onerror]"],
    ["a javascript link", `<a href="javascript:alert(1)">x</a>`, "a[href]"],
    ["a frame", `<iframe src="https://evil.test"></iframe>`, "iframe"],
    ["a form", `<form action="https://evil.test"><input name="q"></form>`, "form"],
    ["an image from elsewhere", `<img src="https://tracker.test/p.gif">`, "img"],
    ["an image that climbs out of the asset path", `<img src="${PREFIX}../../../workspaces/x">`, "img"],
    ["a style that loads", `<p style="background:url(https://tracker.test/a)">x</p>`, "[style]"],
    ["a style that imports", `<style>@import "https://tracker.test/a.css";</style>`, "style"],
    ["an escaped style", `<p style="background:\\75rl(x)">x</p>`, "[style]"],
  ])("drops %s", (_name, html, selector) => {
    expect(bodyOf(`<body>${sanitisePublishedBody(html, PREFIX)}</body>`).querySelector(selector)).toBeNull();
  });

  it("keeps safe links opening apart without a referrer, safe styles, data and public images", () => {
    const body = bodyOf(
      `<body>${sanitisePublishedBody(
        `<a href="https://example.test/">web</a><a href="mailto:a@b.test">mail</a><a href="#secao-1">in</a>` +
          `<p style="color:#333">t</p><img src="${PIXEL}"><img src="${PREFIX}${ASSET}" data-asset-id="${ASSET}">`,
        PREFIX,
      )}</body>`,
    );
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
    expect(body.querySelector("p")?.getAttribute("style")).toBe("color:#333");
    expect([...body.querySelectorAll("img")].map((img) => img.getAttribute("data-asset-id"))).toEqual([null, ASSET]);
  });
});

describe("the frame's document", () => {
  it("wraps stored HTML with the locale, the policy, no referrer and the sanitised body", () => {
    const document = page(`<p>Olá</p><script>alert(1)</script><img src=x onerror="alert(1)">`);
    expect(document).toContain('<html lang="en">');
    expect(document).toContain("img-src https: http: data:; style-src 'unsafe-inline'; base-uri 'none'; form-action 'none'");
    expect(document).toContain('<meta name="referrer" content="no-referrer">');
    expect(document).not.toMatch(/<script|onerror/i);
    expect(bodyOf(document).textContent?.trim()).toBe("Olá");
  });

  it("renders the editor tree without the export's own title, its images from the public asset path", () => {
    const tree = {
      type: "doc",
      content: [
        { type: "heading", attrs: { level: 1 }, content: [{ type: "text", text: "Seção" }] },
        { type: "image", attrs: { assetId: ASSET, alt: "Diagrama" } },
      ],
    };
    const document = page("<p>antigo</p>", tree);
    const body = bodyOf(document);
    expect(document).toContain('<html lang="en">');
    expect([...body.querySelectorAll("h1")].map((h) => h.textContent)).toEqual(["Seção"]);
    expect(body.querySelector("img")?.getAttribute("src")).toBe(`${PREFIX}${ASSET}`);
    expect(body.textContent).not.toContain("antigo");
  });

  it.each([
    ["empty stored HTML", "  ", null],
    ["markup without text", "<p> </p><p><br></p>", null],
    ["an empty tree", "", { type: "doc", content: [{ type: "paragraph" }] }],
  ])("has nothing to show for %s", (_name, html, json) => {
    expect(page(html, json)).toBeNull();
  });
});
