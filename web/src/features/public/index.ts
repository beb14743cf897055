/* The public viewer: one published page or board, read-only, for anyone who holds its link. */
export { PublishedDocumentScreen } from "./published-document-screen";
