// A workspace of thousands of documents for the tree's browser tests and benchmark: 1,000 shared roots, the
// other documents spread evenly as their children; one child in fifty is private, so the private section
// lists those at its root.

export const LARGE_WORKSPACE = "5d0f9a52-8c3e-4b7a-9e21-4f6c2d8b1a30";
export const LARGE_ROOTS = 1_000;
const WORDS = ["Roteiro", "Metas", "Notas", "Arquivo", "Plano", "Reunião", "Orçamento", "Pesquisa", "Design", "Lançamento"];

export const largeTreeId = (n: number) => `00000000-0000-4000-8000-${n.toString(16).padStart(12, "0")}`;

export interface LargeTreeDocument {
  id: string;
  workspaceId: string;
  kind: "page" | "board";
  title: string;
  parentId: string | null;
  visibility: "workspace" | "restricted";
  createdBy: string;
}

/** `count` documents, roots first: root r is "<word> r"; child c of root r is "<word> r.c". */
export function largeTree(count: number, owner: string): LargeTreeDocument[] {
  const documents: LargeTreeDocument[] = [];
  for (let r = 0; r < LARGE_ROOTS; r += 1) {
    documents.push({
      id: largeTreeId(r + 1),
      workspaceId: LARGE_WORKSPACE,
      kind: "page",
      title: `${WORDS[r % WORDS.length]} ${r}`,
      parentId: null,
      visibility: "workspace",
      createdBy: owner,
    });
  }
  for (let c = 0; documents.length < count; c += 1) {
    const r = c % LARGE_ROOTS;
    documents.push({
      id: largeTreeId(documents.length + 1),
      workspaceId: LARGE_WORKSPACE,
      kind: c % 7 === 0 ? "board" : "page",
      title: `${WORDS[(r + c) % WORDS.length]} ${r}.${Math.floor(c / LARGE_ROOTS)}`,
      parentId: largeTreeId(r + 1),
      visibility: c % 50 === 49 ? "restricted" : "workspace",
      createdBy: owner,
    });
  }
  return documents;
}

/** The fixture of a workspace owned by `owner` holding `count` documents. */
export function largeTreeFixture(count: number, owner: string) {
  return {
    workspaces: [{ id: LARGE_WORKSPACE, name: "Acervo" }],
    members: [{ workspaceId: LARGE_WORKSPACE, userId: owner, role: "owner" }],
    documents: largeTree(count, owner),
  };
}
