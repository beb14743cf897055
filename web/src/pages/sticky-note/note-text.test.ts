import { describe, expect, it } from "vitest";
import { readStickyDraft } from "../../frame/session/sticky-drafts";
import { chooseDraft } from "./note-editor";
import { keepsAsPlainText, noteDocFromText, noteHtmlFromText, noteTextFromHtml } from "./note-text";

describe("the note's text from the page's HTML", () => {
  it.each([
    [
      "one line per block, at most one empty line between",
      "<h1>Título</h1><ul><li>um</li><li>dois</li></ul><p>a<br>b<BR/>c</p>",
      "Título\num\ndois\na\nb\nc",
    ],
    [
      "empty paragraphs collapse to one empty line and none at the end",
      "<p>a</p><p></p><p></p><p></p><p>b</p><p></p><p></p>",
      "a\n\nb",
    ],
    ["one empty paragraph between keeps its empty line", "<p>a</p><p></p><p>b</p>", "a\n\nb"],
    ["scripts and styles go with their content", "<p>x</p><SCRIPT type=x>alert(1)</script ><style>p{}</STYLE><p>y</p>", "x\ny"],
    [
      "closing tags with blanks, any case",
      "<DIV>a</DIV ><pre>b</pre\t><blockquote>c</blockquote><table><tr><td>d</td></tr></table>",
      "a\nb\nc\nd",
    ],
    [
      "named references, any case; nbsp is a plain space",
      "<p>&AMP;&lt;&GT;&quot;&apos;&nbsp;x&copy;&Nbsp;</p>",
      "&<>\"' x&copy;",
    ],
    ["numeric references", "<p>&#65;&#x1F600;&#X41;&#0233;</p>", "A😀Aé"],
    ["a reference beyond U+10FFFF stays as written", "<p>&#x110000;&#1114112;</p>", "&#x110000;&#1114112;"],
    ["surrogate halves stay as written", "<p>&#xD83D;&#55357;&#xDFFF;</p>", "&#xD83D;&#55357;&#xDFFF;"],
    ["blanks before a line end go", "<p>a \t</p><p>b</p>", "a\nb"],
    ["nothing", "", ""],
  ])("%s", (_name, html, text) => {
    expect(noteTextFromHtml(html)).toBe(text);
  });
});

describe("the page from the note's text", () => {
  it.each([
    ["", "<p></p>", [{ type: "paragraph" }]],
    [
      "a\n\nb",
      "<p>a</p><p></p><p>b</p>",
      [
        { type: "paragraph", content: [{ type: "text", text: "a" }] },
        { type: "paragraph" },
        { type: "paragraph", content: [{ type: "text", text: "b" }] },
      ],
    ],
    [
      "x\r\ny\rz",
      "<p>x</p><p>y</p><p>z</p>",
      ["x", "y", "z"].map((text) => ({ type: "paragraph", content: [{ type: "text", text }] })),
    ],
    [`<b>&"'`, "<p>&lt;b&gt;&amp;&quot;&#39;</p>", [{ type: "paragraph", content: [{ type: "text", text: `<b>&"'` }] }]],
    ["a\n", "<p>a</p><p></p>", [{ type: "paragraph", content: [{ type: "text", text: "a" }] }, { type: "paragraph" }]],
  ])("%j", (text, html, content) => {
    expect(noteHtmlFromText(text)).toBe(html);
    expect(noteDocFromText(text)).toEqual({ type: "doc", content });
  });

  it("gives each line the block id it keeps", () => {
    expect(noteHtmlFromText("a\n\nc", ["b1", null, "b&3"])).toBe(
      '<p data-block-id="b1">a</p><p></p><p data-block-id="b&amp;3">c</p>',
    );
    expect(noteDocFromText("a\n", ["b1", "b2"]).content).toEqual([
      { type: "paragraph", attrs: { blockId: "b1" }, content: [{ type: "text", text: "a" }] },
      { type: "paragraph", attrs: { blockId: "b2" } },
    ]);
  });

  it("reads back what it writes", () => {
    const text = `linha 1\n\n<tag> & "aspas" 'simples' &amp; 😀`;
    expect(noteTextFromHtml(noteHtmlFromText(text))).toBe(text);
  });
});

describe("which pages the note may write", () => {
  const para = (text: string) => ({ type: "paragraph", attrs: { blockId: null }, content: [{ type: "text", text }] });
  it.each([
    ["empty", "", null, true],
    [
      "plain paragraphs with a line break",
      "<p>a<br>b</p><p></p>",
      { type: "doc", content: [para("a"), { type: "paragraph" }] },
      true,
    ],
    ["a heading", "<h1>a</h1>", null, false],
    ["a list", "<ul><li>a</li></ul>", null, false],
    ["an image", '<p><img src="x.png"></p>', null, false],
    ["bold text", "<p><strong>a</strong></p>", null, false],
    ["a block id", '<p data-block-id="b1">a</p>', null, true],
    ["a tree with a block id", "<p>a</p>", { type: "doc", content: [{ ...para("a"), attrs: { blockId: "b1" } }] }, true],
    [
      "the main editor's paragraphs",
      '<p data-block-id="b1">a</p><p data-block-id="b2"></p>',
      {
        type: "doc",
        content: [
          { ...para("a"), attrs: { textAlign: null, blockId: "b1" } },
          { type: "paragraph", attrs: { blockId: "b2" } },
        ],
      },
      true,
    ],
    ["a block id on a heading", '<h1 data-block-id="b1">a</h1>', null, false],
    [
      "an aligned paragraph",
      "<p>a</p>",
      { type: "doc", content: [{ ...para("a"), attrs: { textAlign: "center", blockId: "b1" } }] },
      false,
    ],
    [
      "a tree with a mark",
      "<p>a</p>",
      { type: "doc", content: [{ type: "paragraph", content: [{ type: "text", text: "a", marks: [{ type: "bold" }] }] }] },
      false,
    ],
    ["a tree with an embed", "<p>a</p>", { type: "doc", content: [para("a"), { type: "boardEmbed" }] }, false],
  ])("%s", (_name, html, json, plain) => {
    expect(keepsAsPlainText({ html, json })).toBe(plain);
  });
});

describe("a stored draft at the first content", () => {
  const server = { text: "servidor", revision: 4 };
  it.each([
    ["no draft", null, false, "none"],
    ["the server's text is spent", { text: "servidor", baseRevision: 2 }, false, "remove"],
    ["the same revision is taken up", { text: "local", baseRevision: 4 }, false, "adopt"],
    ["an older revision is offered", { text: "local", baseRevision: 3 }, false, "offer"],
    ["a read-only note leaves it", { text: "local", baseRevision: 4 }, true, "none"],
    ["a read-only note still spends an equal one", { text: "servidor", baseRevision: 4 }, true, "remove"],
  ] as const)("%s", (_name, draft, readOnly, choice) => {
    expect(chooseDraft(draft, server, readOnly)).toBe(choice);
  });

  const stored = (value: string) => ({ getItem: () => value }) as unknown as Storage;
  it.each([
    ['{"text":"a","baseRevision":0}', { text: "a", baseRevision: 0 }],
    ['{"text":"a","baseRevision":9007199254740991}', { text: "a", baseRevision: 9007199254740991 }],
    ['{"text":"a","baseRevision":9007199254740992}', null],
    ['{"text":"a","baseRevision":-1}', null],
    ['{"text":"a","baseRevision":1.5}', null],
    ['{"text":1,"baseRevision":1}', null],
    ["not json", null],
  ])("%s reads as %j", (value, draft) => {
    expect(readStickyDraft("doc", stored(value))).toEqual(draft);
  });
});
