import { describe, expect, it } from "vitest";
import { resources } from "./resources";
import { InvalidPathSegmentError, servicePath, withQuery } from "./path";

const WS = "0b6f8a52-3c1d-4e2f-9a7b-1c2d3e4f5a6b";
const DOC = "7e0c9d3a-5b2f-4c1e-8d6a-9f0e1d2c3b4a";

describe("request paths", () => {
  it.each([
    { name: "a workspace", path: () => resources.workspace(WS), expected: `/workspaces/${WS}` },
    {
      name: "a deletion with its version",
      path: () => resources.deleteDocument(WS, DOC, 4),
      expected: `/workspaces/${WS}/documents/${DOC}?version=4`,
    },
    {
      name: "the trash listing",
      path: () => resources.documents(WS, { includeDeleted: true }),
      expected: `/workspaces/${WS}/documents?includeDeleted=true`,
    },
    { name: "notifications", path: () => resources.notifications(WS), expected: `/workspaces/${WS}/notifications?limit=50` },
    {
      name: "a checkpoint's content",
      path: () => resources.checkpointContent(WS, DOC, 3),
      expected: `/workspaces/${WS}/documents/${DOC}/checkpoints/3/content`,
    },
    {
      name: "a public token, encoded",
      path: () => resources.publicPage("a/b?c#d"),
      expected: "/public/documents/a%2Fb%3Fc%23d/page",
    },
    {
      name: "a library id, encoded",
      path: () => resources.boardLibrary(WS, "com.example.shapes"),
      expected: `/workspaces/${WS}/board-libraries/com.example.shapes`,
    },
    {
      name: "an export for a view",
      path: () => resources.collectionExport(WS, DOC, DOC),
      expected: `/workspaces/${WS}/collections/${DOC}/export.csv?viewId=${DOC}`,
    },
  ])("builds $name", ({ path, expected }) => {
    expect(path()).toBe(expected);
  });

  it.each([
    { name: "an id that is not a UUID", path: () => resources.document(WS, "../../account") },
    { name: "a UUID with a suffix", path: () => resources.workspace(`${WS}/members`) },
    { name: "an empty id", path: () => resources.documentComments(WS, "") },
    { name: "a parent-directory token", path: () => resources.publicDocument("..") },
    { name: "a negative generation", path: () => resources.checkpointContent(WS, DOC, -1) },
    { name: "a fractional generation", path: () => resources.checkpointContent(WS, DOC, 1.5) },
  ])("refuses $name", ({ path }) => {
    expect(path).toThrow(InvalidPathSegmentError);
  });

  it("encodes every value as one segment and leaves the template alone", () => {
    expect(servicePath("checkpointContent", { ws: "x y/z", doc: "a?b#c", generation: 7 })).toBe(
      "/workspaces/x%20y%2Fz/documents/a%3Fb%23c/checkpoints/7/content",
    );
    expect(servicePath("boardLibrary", { ws: WS, id: "%2e%2e" })).toBe(`/workspaces/${WS}/board-libraries/%252e%252e`);
    expect(servicePath("mcpProposals")).toBe("/mcp/proposals");
  });

  // Library ids and public tokens are not UUIDs: the builder alone stands between them and another resource.
  it.each([
    { name: "an empty value", value: "" },
    { name: "the current directory", value: "." },
    { name: "the parent directory", value: ".." },
    { name: "a negative number", value: -1 },
    { name: "a fractional number", value: 1.5 },
    { name: "an unsafe integer", value: 2 ** 53 },
  ])("refuses $name as a segment, before any request", ({ value }) => {
    const build = () => servicePath("boardLibrary", { ws: WS, id: value });
    expect(build).toThrow(InvalidPathSegmentError);
    expect(build).toThrow("Endereço de recurso inválido.");
  });

  it("takes exactly a declared route's parameters", () => {
    // @ts-expect-error a parameter of the route is missing
    expect(() => servicePath("document", { ws: WS })).toThrow(InvalidPathSegmentError);
    // @ts-expect-error the route's parameters are not given
    expect(() => servicePath("workspace")).toThrow(InvalidPathSegmentError);
    // @ts-expect-error no such route is declared
    expect(() => servicePath("workspaceSettings")).toThrow();
  });

  it("appends only present query members, encoded", () => {
    expect(withQuery("/s", { q: "a&b=c", kind: undefined, offset: 0, all: null })).toBe("/s?q=a%26b%3Dc&offset=0");
    expect(withQuery("/s", {})).toBe("/s");
  });
});
