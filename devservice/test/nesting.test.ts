import { describe, expect, it } from "vitest";
import { SEED } from "../src/workspace/index.js";
import { api, TOKENS, useWorkspaceService } from "./workspace-helpers.js";

const h = useWorkspaceService();

const WS = `/workspaces/${SEED.product}`;
const NESTED = "O conteúdo enviado passa de 256 níveis de aninhamento.";

/** A page body whose editor tree nests paragraphs `depth` deep, as JSON text (too deep to build as objects here). */
const pageBody = (revision: number, depth: number) => {
  const tree = `{"type":"doc","content":[${'{"type":"paragraph","content":['.repeat(depth)}{"type":"text","text":"x"}${"]}".repeat(depth)}]}`;
  const payload = `{"format":"vindra.page.html","formatVersion":1,"documentId":"${SEED.roadmap}","generation":1,"schemaVersion":1,"html":"<p>x</p>","json":${tree}}`;
  return `{"baseRevision":${revision},"payload":${payload}}`;
};
const manifestBody = (depth: number) =>
  `{"manifest":{"formatVersion":1,"id":"local.fundo","version":"1.0.0","name":"Fundo","license":"CC-BY-4.0","items":${"[".repeat(depth)}${"]".repeat(depth)}}}`;

async function send(method: string, path: string, body: string) {
  const answer = await fetch(`${h.base}/api${WS}${path}`, {
    method,
    headers: { authorization: `Bearer ${TOKENS.ana}`, "content-type": "application/json" },
    body,
  });
  const { error } = (await answer.json()) as { error?: { code: string; message: string } };
  return [answer.status, error?.code, error?.message];
}

describe("bodies nested past what any content holds", () => {
  it.each([
    {
      name: "page content 3,000 deep",
      method: "PUT",
      path: `/documents/${SEED.roadmap}/page-content`,
      body: (r: number) => pageBody(r, 3_000),
    },
    {
      name: "a library manifest 150,000 deep",
      method: "POST",
      path: "/board-libraries/private",
      body: () => manifestBody(150_000),
    },
  ])("refuse $name with the reason", async ({ method, path, body }) => {
    const page = await api<{ revision: number }>(h, TOKENS.ana, "GET", `${WS}/documents/${SEED.roadmap}/page-content`);
    expect(await send(method, path, body(page.body.revision))).toEqual([400, "INVALID_INPUT", NESTED]);
  });

  it("take a page nested as deep as a page may be", async () => {
    const page = await api<{ revision: number }>(h, TOKENS.ana, "GET", `${WS}/documents/${SEED.roadmap}/page-content`);
    expect((await send("PUT", `/documents/${SEED.roadmap}/page-content`, pageBody(page.body.revision, 100)))[0]).toBe(200);
  });
});
