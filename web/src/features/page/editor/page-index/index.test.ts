import { describe, expect, it } from "vitest";
import { wordCount } from ".";

const byExpression = (text: string) => text.match(/\S+/g)?.length ?? 0;

describe("wordCount", () => {
  it.each([
    ["", 0],
    ["   ", 0],
    ["uma", 1],
    ["  duas   palavras  ", 2],
    ["linha\nquebrada\tcom tab", 4],
    ["sem\u00a0quebra e\u3000ideográfico", 4],
    ["emoji 🙂 conta", 3],
    ["a\u200bb", 1],
  ])("counts %j as %i words", (text, words) => {
    expect(wordCount(text)).toBe(words);
    expect(byExpression(text)).toBe(words);
  });

  it("splits on exactly the characters a regular expression takes for white space", () => {
    const differing: number[] = [];
    for (let code = 0; code <= 0xffff; code += 1) {
      const text = `a${String.fromCharCode(code)}b`;
      if (wordCount(text) !== byExpression(text)) differing.push(code);
    }
    expect(differing).toEqual([]);
  });
});
