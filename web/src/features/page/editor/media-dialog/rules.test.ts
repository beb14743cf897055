import { describe, expect, it } from "vitest";
import { imageAddress, normaliseLinkAddress } from "./rules";

describe("dialog addresses", () => {
  it.each([
    ["  vindra.test/página ", "https://vindra.test/página"],
    ["http://vindra.test", "http://vindra.test"],
    ["javascript:alert(1)", null],
    ["mailto:ana@vindra.test", null],
    ["https://", null],
    ["vindra .test", null],
  ])("normalises the link %j", (value, address) => {
    expect(normaliseLinkAddress(value)).toBe(address);
  });

  it("takes a data URL of the four image types up to 2,200,000 characters, nothing else", () => {
    const png = "data:image/png;base64,iVBORw0KGgo=";
    expect(imageAddress(png)).toBe(png);
    expect(imageAddress(`data:image/png;base64,${"A".repeat(2_200_000)}`)).toBeNull();
    expect(imageAddress("data:image/svg+xml;base64,PHN2Zz4=")).toBeNull();
    expect(imageAddress("fotos.test/a.jpg")).toBe("https://fotos.test/a.jpg");
  });
});
