/* The account's assistants: the connections they reach the workspaces through, and the review of what they propose. */
export { McpConnectionsPage } from "./connections-page";
export { McpProposalsPage } from "./proposals-page";
