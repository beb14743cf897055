import { describe, expect, it } from "vitest";
import { htmlText, tagAttribute, tagHasWord, withoutTrailingEmptyParagraphs } from "../src/workspace/html-scan.js";
import { BACKLOG, SEED } from "../src/workspace/index.js";
import { api, TOKENS, useWorkspaceService } from "./workspace-helpers.js";

const h = useWorkspaceService();

/*
 * Stored page HTML is whatever an editor sent. The hostile cases below took seconds to minutes to read with
 * backtracking patterns (every request of the service waiting meanwhile); `make bench` prints their times.
 */

describe("reading stored HTML", () => {
  it.each([
    ["tags as spaces, white space folded", "<p>um</p>\n<p>dois  três</p>", "um dois três"],
    ["script and style elements with their content", "<p>a</p><script>x<y</script><STYLE>p{}</style>b", "a b"],
    ["a script never closed: only its tag goes", "a<script>b", "a b"],
    ["entities", "<p>&lt;a&gt; &amp; &quot;b&quot; &#39;c&#39;&nbsp;d</p>", `<a> & "b" 'c' d`],
    ["a lone < stays text", "1 < 2", "1 < 2"],
    ["<> stays text", "a<>b", "a<>b"],
    ["100,000 < with no >", `${"<".repeat(100_000)}fim`, `${"<".repeat(100_000)}fim`],
    ["100,000 < then one tag", `${"<".repeat(100_000)}p>agulha</p>`, "agulha"],
    ["12,500 script tags never closed", `${"<script>".repeat(12_500)}fim`, "fim"],
  ])("%s", (_, html, text) => {
    expect(htmlText(html)).toBe(text);
  });

  it.each([
    ["a value", '<div data-vindra-collection data-collection-id="AB">', "data-collection-id", "AB"],
    ["a name in capitals", '<div DATA-COLLECTION-ID="x">', "data-collection-id", "x"],
    ["a longer name", '<div xdata-collection-id="x">', "data-collection-id", null],
    ["a value never closed", '<div data-collection-id="open>', "data-collection-id", null],
    ["20,000 openings", `<div ${'data-view-id="'.repeat(20_000)}>`, "data-view-id", "data-view-id="],
  ])("reads an attribute: %s", (_, tag, name, value) => {
    expect(tagAttribute(tag, name)).toBe(value);
  });

  it.each([
    ['<div data-vindra-collection="">', true],
    ["<div data-vindra-collection-id>", true],
    ["<div xdata-vindra-collection>", false],
    ["<div data-vindra-collections>", false],
  ])("finds the block attribute in %j: %s", (tag, found) => {
    expect(tagHasWord(tag, "data-vindra-collection")).toBe(found);
  });

  it.each([
    ["one", "<p>a</p><p></p>", "<p>a</p>"],
    ["several with white space", "<p>a</p>\n<p> </p>\n<p></p>\n", "<p>a</p>\n"],
    ["none, white space kept", "<p>a</p> ", "<p>a</p> "],
    ["15,000 not at the end", `${"<p></p>".repeat(15_000)}x`, `${"<p></p>".repeat(15_000)}x`],
  ])("drops the empty paragraphs that end a page: %s", (_, html, kept) => {
    expect(withoutTrailingEmptyParagraphs(html)).toBe(kept);
  });
});

describe("a page of hostile HTML", () => {
  const docs = `/workspaces/${SEED.product}/documents`;

  async function save(documentId: string, html: string): Promise<void> {
    const before = await api<{ revision: number }>(h, TOKENS.ana, "GET", `${docs}/${documentId}/page-content`);
    const payload = { format: "vindra.page.html", formatVersion: 1, documentId, generation: 1, schemaVersion: 1, html };
    const saved = await api(h, TOKENS.ana, "PUT", `${docs}/${documentId}/page-content`, {
      baseRevision: before.body.revision,
      payload,
    });
    expect(saved.status).toBe(200);
  }

  it("is saved and searched, and what follows the hostile part is found", async () => {
    await save(SEED.roadmap, `${"<".repeat(100_000)} agulha no palheiro`);
    const found = await api<{ results: { document: { id: string }; snippet: string | null }[] }>(
      h,
      TOKENS.oliver,
      "GET",
      `/workspaces/${SEED.product}/search?q=palheiro`,
    );
    expect(found.body.results.map((hit) => hit.document.id)).toEqual([SEED.roadmap]);
    expect(found.body.results[0]?.snippet).toContain("agulha no palheiro");
  });

  it("keeps a collection view's list of pages right", async () => {
    const block = `<div data-vindra-collection data-collection-id="${SEED.backlog}" data-view-id="${BACKLOG.tableView}"></div>`;
    await save(SEED.roadmap, `${"<div ".repeat(60_000)}>${block}`);
    const pages = await api<{ pages: { documentId: string }[] }>(
      h,
      TOKENS.ana,
      "GET",
      `/workspaces/${SEED.product}/collections/${SEED.backlog}/views/${BACKLOG.tableView}/pages`,
    );
    expect(pages.status).toBe(200);
    expect(pages.body.pages.map((page) => page.documentId)).toContain(SEED.roadmap);
  });
});
