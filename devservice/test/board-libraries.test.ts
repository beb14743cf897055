import { describe, expect, it } from "vitest";
import { parseLibraryManifest } from "@vindra/board/libraries";
import { BOARD_LIBRARY_CATALOG } from "../src/workspace/board-library-catalog.js";
import { SEED } from "../src/workspace/index.js";
import { api, TOKENS, useWorkspaceService } from "./workspace-helpers.js";

const h = useWorkspaceService();
const BASE = `/workspaces/${SEED.product}/board-libraries`;

interface Summary {
  id: string;
  version: string;
  itemCount: number;
  tags: string[];
  source: string;
  enabled: boolean;
}
const list = async (token: string = TOKENS.ana) =>
  (await api<{ libraries: Summary[]; canManage: boolean }>(h, token, "GET", BASE)).body;
const error = (answer: { status: number; body: unknown }) => ({
  status: answer.status,
  code: (answer.body as { error: { code: string } }).error.code,
});
const own = (id: string, items = 1) => ({
  formatVersion: 1,
  id,
  version: "1.0.0",
  name: `Própria ${id}`,
  license: "CC-BY-4.0",
  items: Array.from({ length: items }, (_, i) => ({
    id: `n${i}`,
    title: `Nota ${i}`,
    entry: {
      kind: "fragment",
      content: { elements: [{ id: "n", type: "note", x: 0, y: 0, width: 100, height: 80, text: "x" }] },
    },
  })),
});

describe("workspace board libraries", () => {
  it("offer only releases that are valid library files", () => {
    for (const release of BOARD_LIBRARY_CATALOG) expect(parseLibraryManifest(release.manifest).version).toBe(release.version);
  });

  it("install from the catalogue, update to another version, disable and remove, owners only", async () => {
    expect(await list()).toEqual({ libraries: [], canManage: true });
    expect((await list(TOKENS.oliver)).canManage).toBe(false);
    expect(error(await api(h, TOKENS.oliver, "POST", BASE, { id: "vindra.produto", version: "1.0.0" }))).toEqual({
      status: 403,
      code: "FORBIDDEN",
    });

    const installed = await api<{ library: Summary }>(h, TOKENS.ana, "POST", BASE, { id: "vindra.produto", version: "1.0.0" });
    expect(installed.status).toBe(201);
    expect(installed.body.library).toMatchObject({
      id: "vindra.produto",
      version: "1.0.0",
      itemCount: 3,
      source: "catalog",
      enabled: true,
    });
    expect(installed.body.library.tags).toEqual(["planejamento", "usuário", "qualidade"]);
    const detail = await api<{ manifest: { items: unknown[] } }>(h, TOKENS.lucia, "GET", `${BASE}/vindra.produto`);
    expect(detail.body.manifest.items).toHaveLength(3);

    const updated = await api<{ library: Summary }>(h, TOKENS.ana, "PATCH", `${BASE}/vindra.produto`, { version: "1.1.0" });
    expect(updated.body.library).toMatchObject({ version: "1.1.0", itemCount: 4 });
    await api(h, TOKENS.ana, "PATCH", `${BASE}/vindra.produto`, { enabled: false });
    expect((await list(TOKENS.oliver)).libraries).toMatchObject([{ id: "vindra.produto", enabled: false }]);

    expect((await api(h, TOKENS.ana, "DELETE", `${BASE}/vindra.produto`)).status).toBe(204);
    expect(error(await api(h, TOKENS.ana, "GET", `${BASE}/vindra.produto`))).toEqual({
      status: 404,
      code: "BOARD_LIBRARY_NOT_FOUND",
    });
  });

  it.each([
    ["an unknown release", { id: "vindra.produto", version: "9.9.9" }, 404, "BOARD_LIBRARY_NOT_FOUND"],
    ["a yanked release", { id: "community.antiga", version: "1.0.0" }, 409, "BOARD_LIBRARY_YANKED"],
    ["a release for a later board", { id: "community.futuro", version: "1.0.0" }, 409, "BOARD_LIBRARY_INCOMPATIBLE"],
    ["a built-in library", { id: "vindra.flow", version: "0.3.0" }, 400, "BOARD_LIBRARY_INVALID"],
    ["an id that is no reverse-DNS name", { id: "Produto", version: "1.0.0" }, 400, "INVALID_INPUT"],
  ])("refuse installing %s", async (_name, body, status, code) => {
    expect(error(await api(h, TOKENS.ana, "POST", BASE, body))).toEqual({ status, code });
  });

  it("keep up to ten libraries of the workspace's own, checked by the board's rules", async () => {
    const refused = await api(h, TOKENS.ana, "POST", `${BASE}/private`, { manifest: { ...own("local.a"), items: [] } });
    expect(refused.status).toBe(400);
    expect(refused.body).toMatchObject({
      error: { code: "BOARD_LIBRARY_INVALID", message: "O manifesto precisa ter ao menos um item suportado." },
    });
    const refusedKey = await api(h, TOKENS.ana, "POST", `${BASE}/private`, { manifest: { ...own("local.a"), documentId: "x" } });
    expect(refusedKey.body).toMatchObject({
      error: { message: 'A biblioteca não pode referenciar "documentId"; o host resolve esses vínculos.' },
    });
    expect(
      error(
        await api(h, TOKENS.ana, "POST", `${BASE}/private`, { manifest: { ...own("local.a"), compatibility: { board: "^3" } } }),
      ),
    ).toEqual({
      status: 409,
      code: "BOARD_LIBRARY_INCOMPATIBLE",
    });

    for (let i = 0; i < 10; i++) {
      expect((await api(h, TOKENS.ana, "POST", `${BASE}/private`, { manifest: own(`local.l${i}`) })).status).toBe(201);
    }
    expect(error(await api(h, TOKENS.ana, "POST", `${BASE}/private`, { manifest: own("local.eleven") }))).toEqual({
      status: 409,
      code: "BOARD_LIBRARY_PRIVATE_LIMIT",
    });
    // Saving one of them again replaces it and counts once.
    const again = await api<{ library: Summary }>(h, TOKENS.ana, "POST", `${BASE}/private`, { manifest: own("local.l3", 2) });
    expect(again.body.library).toMatchObject({ id: "local.l3", itemCount: 2, source: "private" });
    expect(error(await api(h, TOKENS.ana, "PATCH", `${BASE}/local.l3`, { version: "2.0.0" }))).toEqual({
      status: 400,
      code: "INVALID_INPUT",
    });
    expect(error(await api(h, TOKENS.oliver, "POST", `${BASE}/private`, { manifest: own("local.x") }))).toEqual({
      status: 403,
      code: "FORBIDDEN",
    });
    expect((await list(TOKENS.lucia)).libraries).toHaveLength(10);
  });
});
