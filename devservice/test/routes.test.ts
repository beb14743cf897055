import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { fillPathTemplate, SERVICE_BASE_PATH, serviceRoutes } from "@vindra/contract";
import { Router, type ServedRoute } from "../src/router.js";
import { startService, type Harness } from "./helpers.js";

/*
 * The contract's route table against what the running service registers: the client builds its requests from
 * the same table, so a route missing on either side is a request that cannot be answered.
 */

const declared: ServedRoute[] = Object.values(serviceRoutes).flatMap(({ path, methods }) =>
  methods.map((method) => ({ method, path: SERVICE_BASE_PATH + path })),
);
const key = ({ method, path }: ServedRoute) => `${method} ${path}`;

let h: Harness;
let served: ServedRoute[];
beforeAll(async () => {
  h = await startService();
  served = h.service.routes().filter(({ path }) => path.startsWith(`${SERVICE_BASE_PATH}/`));
});
afterAll(() => h.service.close());

describe("service routes and their declaration", () => {
  it("serves every declared route", () => {
    const servedKeys = new Set(served.map(key));
    expect(declared.map(key).filter((route) => !servedKeys.has(route))).toEqual([]);
  });

  it("declares every route it serves under the service base, each once", () => {
    const declaredKeys = new Set(declared.map(key));
    expect(served.map(key).filter((route) => !declaredKeys.has(route))).toEqual([]);
    expect(served.map(key).filter((route, index, all) => all.indexOf(route) !== index)).toEqual([]);
  });

  // A route registered after one whose parameter takes the same segment ("trash" after "{doc}") is never reached.
  it("brings a request for each declared route to that route's handler", () => {
    const router = new Router();
    for (const route of h.service.routes()) router.add({ ...route, handler: () => {} });
    const misrouted = declared.flatMap((route) => {
      const path = fillPathTemplate(route.path, {}, (_value: string | undefined, name) => `sample-${name}`);
      const match = router.match(route.method, path);
      const reached = match.kind === "found" ? match.route.path : match.kind;
      return reached === route.path ? [] : [`${key(route)} reached ${reached}`];
    });
    expect(misrouted).toEqual([]);
  });
});
