import type { McpProposal, McpProposalStatus } from "@vindra/contract/content";

/*
 * The rules of the proposals review: the status a proposal shows by the screen's clock, its countdown, the
 * partition and filters of the list, and which proposal is selected.
 */

/** The screen's clock advances this often; a proposal shows as expired within this time of its end. */
export const PROPOSAL_CLOCK_MS = 30_000;

export function effectiveStatus(proposal: Pick<McpProposal, "status" | "expiresAt">, now: number): McpProposalStatus {
  if (proposal.status !== "pending") return proposal.status;
  const end = Date.parse(proposal.expiresAt);
  return !Number.isNaN(end) && end <= now ? "expired" : "pending";
}

export type Countdown =
  { kind: "expired" } | { kind: "under-minute" } | { kind: "minutes"; value: number } | { kind: "hours"; value: number };

/** What is left of a pending proposal, or null when its time cannot be read. */
export function countdown(expiresAt: string, now: number): Countdown | null {
  const end = Date.parse(expiresAt);
  if (Number.isNaN(end)) return null;
  const seconds = (end - now) / 1000;
  if (seconds <= 0) return { kind: "expired" };
  if (seconds <= 60) return { kind: "under-minute" };
  const minutes = Math.ceil(seconds / 60);
  if (minutes <= 60) return { kind: "minutes", value: minutes };
  return { kind: "hours", value: Math.round(minutes / 60) };
}

export type ProposalFilter = "all" | "pending" | "closed";

export interface ProposalPartition {
  pending: McpProposal[];
  closed: McpProposal[];
}

export function partitionProposals(proposals: readonly McpProposal[], now: number): ProposalPartition {
  const pending: McpProposal[] = [];
  const closed: McpProposal[] = [];
  for (const proposal of proposals) (effectiveStatus(proposal, now) === "pending" ? pending : closed).push(proposal);
  return { pending, closed };
}

/** With more proposals than this the list offers a search field. */
export const PROPOSAL_SEARCH_THRESHOLD = 2;

export interface ProposalSearchTexts {
  /** The title shown for a proposal without one. */
  untitled: string;
  kindLabel: (kind: McpProposal["kind"]) => string;
}

/** The proposals a filter and a query leave, pending first under "all". */
export function filterProposals(
  partition: ProposalPartition,
  filter: ProposalFilter,
  query: string,
  texts: ProposalSearchTexts,
): McpProposal[] {
  const base =
    filter === "pending"
      ? partition.pending
      : filter === "closed"
        ? partition.closed
        : [...partition.pending, ...partition.closed];
  const needle = query.trim().toLocaleLowerCase("pt-BR");
  if (needle === "") return base;
  return base.filter((proposal) =>
    [
      proposal.documentTitle ?? texts.untitled,
      proposal.connectionName ?? proposal.clientId,
      proposal.clientId,
      texts.kindLabel(proposal.kind),
    ].some((text) => text.toLocaleLowerCase("pt-BR").includes(needle)),
  );
}

/** The chosen proposal while it is listed, else the first of the list. */
export function selectedProposal(list: readonly McpProposal[], chosenId: string | null): McpProposal | null {
  return list.find((proposal) => proposal.id === chosenId) ?? list[0] ?? null;
}

/** The first 12 characters of a digest, as the facts show it. */
export const shortDigest = (digest: string): string => digest.slice(0, 12);
