/** The tabs of the account page; the address names one, "geral" when it names none or another. */
export const ACCOUNT_TABS = ["geral", "assistentes", "dados"] as const;
export type AccountTab = (typeof ACCOUNT_TABS)[number];

/** The fragment that opens the assistants tab on the proposals. */
export const PROPOSALS_SECTION_ID = "assistentes-propostas";

export function parseAccountSettingsSearch(search: Record<string, unknown>): { tab: AccountTab } {
  return { tab: ACCOUNT_TABS.find((candidate) => candidate === search.tab) ?? "geral" };
}
