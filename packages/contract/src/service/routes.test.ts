import { describe, expect, expectTypeOf, it } from "vitest";
import { fillPathTemplate, serviceRoutes, type PathParamName, type ServiceRouteParams } from "./index";

const declarations = Object.entries(serviceRoutes).map(([name, route]) => ({ name, ...route }));

describe("service route declarations", () => {
  // The service's router matches a parameter only as a whole segment, and an empty segment never matches.
  it.each(declarations)("$name is a path the router can match", ({ path, methods }) => {
    expect(path.startsWith("/")).toBe(true);
    const segments = path.slice(1).split("/");
    expect(segments.every((segment) => segment !== "")).toBe(true);
    const params = segments.filter((segment) => segment.includes("{") || segment.includes("}"));
    expect(params.every((segment) => /^\{\w+\}$/.test(segment))).toBe(true);
    expect(new Set(params).size).toBe(params.length);
    expect(methods.length).toBeGreaterThan(0);
    expect(new Set(methods).size).toBe(methods.length);
  });

  it("declares each path once", () => {
    const paths = declarations.map(({ path }) => path);
    expect(paths.filter((path, index) => paths.indexOf(path) !== index)).toEqual([]);
  });
});

describe("filling a path template", () => {
  it("hands each parameter's value and name to the segment builder and keeps the rest", () => {
    const seen: [string | undefined, string][] = [];
    const path = fillPathTemplate(
      "/a/{first}/b.c/{second}/{first}",
      { first: "x", second: "y" },
      (value: string | undefined, name) => {
        seen.push([value, name]);
        return `<${value}>`;
      },
    );
    expect(path).toBe("/a/<x>/b.c/<y>/<x>");
    expect(seen).toEqual([
      ["x", "first"],
      ["y", "second"],
      ["x", "first"],
    ]);
  });

  it("knows a template's parameters when it is compiled", () => {
    expectTypeOf<PathParamName<"/a/{x}/b/{y}/c">>().toEqualTypeOf<"x" | "y">();
    expectTypeOf<PathParamName<"/a/b">>().toEqualTypeOf<never>();
    expectTypeOf<ServiceRouteParams<"recordBody", string>>().toEqualTypeOf<{
      readonly ws: string;
      readonly c: string;
      readonly r: string;
    }>();
  });
});
