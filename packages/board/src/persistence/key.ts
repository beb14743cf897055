import { fail } from "./errors.ts";

/** One content lineage of one document: the unit that has a log and a sequence. */
export interface DocumentKey {
  workspaceId: string;
  documentId: string;
  /** At least 0. */
  generation: number;
}

/** workspaceId/documentId/generation; two keys are the same document when their texts are equal. */
export function documentKeyText(key: DocumentKey): string {
  return `${key.workspaceId}/${key.documentId}/${key.generation}`;
}

export function assertDocumentKey(key: DocumentKey): void {
  const valid =
    typeof key === "object" &&
    key !== null &&
    typeof key.workspaceId === "string" &&
    key.workspaceId !== "" &&
    typeof key.documentId === "string" &&
    key.documentId !== "" &&
    Number.isSafeInteger(key.generation) &&
    key.generation >= 0;
  if (!valid) {
    fail("BOARD_DOCUMENT_KEY_INVALID", "A chave do documento exige workspaceId, documentId e generation inteira não negativa.");
  }
}

export function sameDocument(a: DocumentKey, b: DocumentKey): boolean {
  return documentKeyText(a) === documentKeyText(b);
}
