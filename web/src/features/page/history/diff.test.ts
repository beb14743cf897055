import { describe, expect, it } from "vitest";
import { DIFF_TABLE_LIMIT, diffWords, htmlToText, splitSides, type DiffPart } from "./diff";

describe("diffWords", () => {
  it.each<[string, string, string, DiffPart[]]>([
    ["equal texts", "a b", "a b", [{ type: "equal", text: "a b" }]],
    ["two empty texts", "", "", []],
    [
      "a word replaced",
      "o gato preto",
      "o cão preto",
      [
        { type: "equal", text: "o " },
        { type: "delete", text: "gato" },
        { type: "insert", text: "cão" },
        { type: "equal", text: " preto" },
      ],
    ],
    [
      "words added at the end",
      "um",
      "um dois três",
      [
        { type: "equal", text: "um" },
        { type: "insert", text: " dois três" },
      ],
    ],
    ["everything removed", "só isto", "", [{ type: "delete", text: "só isto" }]],
    [
      "a line break is its own token",
      "a\nb",
      "a b",
      [
        { type: "equal", text: "a" },
        { type: "delete", text: "\n" },
        { type: "insert", text: " " },
        { type: "equal", text: "b" },
      ],
    ],
  ])("%s", (_name, before, after, parts) => {
    expect(diffWords(before, after)).toEqual(parts);
  });

  it("keeps only the common ends of texts too large for the table", () => {
    const words = (prefix: string) => Array.from({ length: 1500 }, (_, i) => `${prefix}${i}`).join(" ");
    // 3,000 tokens each side: 3,001 × 3,001 cells are above the limit.
    const before = `início ${words("a")} fim`;
    const after = `início ${words("b")} fim`;
    expect((before.match(/\s+|\S+/g)!.length + 1) ** 2).toBeGreaterThan(DIFF_TABLE_LIMIT);
    const parts = diffWords(before, after);
    expect(parts.map((part) => part.type)).toEqual(["equal", "delete", "insert", "equal"]);
    expect(parts[0]!.text).toBe("início ");
    expect(parts[3]!.text).toBe(" fim");
    expect(parts[1]!.text + parts[3]!.text).toBe(before.slice("início ".length));
  });

  it("in the fallback, keeps a word that only starts or ends like the other one whole", () => {
    const words = Array.from({ length: 3000 }, (_, i) => `w${i}`);
    const changed = words.map((word, i) => (i === 1000 ? `z${word}` : i === 2000 ? `${word}z` : word));
    const parts = diffWords(words.join(" "), changed.join(" "));
    expect(parts).toEqual([
      { type: "equal", text: `${words.slice(0, 1000).join(" ")} ` },
      { type: "delete", text: words.slice(1000, 2001).join(" ") },
      { type: "insert", text: changed.slice(1000, 2001).join(" ") },
      { type: "equal", text: ` ${words.slice(2001).join(" ")}` },
    ]);
  });

  it("splits the sides: the old one without insertions, the new one without deletions", () => {
    const { left, right } = splitSides(diffWords("a b c", "a x c"));
    expect(left.map((part) => part.text).join("")).toBe("a b c");
    expect(right.map((part) => part.text).join("")).toBe("a x c");
  });
});

describe("htmlToText", () => {
  it.each([
    ["<p>Um</p><p>Dois</p>", "Um\nDois"],
    ["<h2>T&iacute;tulo</h2><ul><li>a &amp; b</li><li>&lt;c&gt;</li></ul>", "T&iacute;tulo\na & b\n<c>"],
    ["<p>x<br>y</p><script>alert(1)</script><style>p{}</style>", "x\ny"],
    ["<p>a</p><p></p><p></p><p></p><p>b</p>", "a\n\nb"],
    ["<p>a   \t b&nbsp;c &quot;d&quot; &#39;e&#39;</p>", "a b c \"d\" 'e'"],
  ])("%s", (html, text) => {
    expect(htmlToText(html)).toBe(text);
  });
});
