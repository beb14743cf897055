import { mutationOptions, queryOptions, type QueryClient } from "@tanstack/react-query";
import {
  createMcpApiKeyResultSchema,
  mcpConnectionSchema,
  mcpConnectionsResultSchema,
  mcpProposalSchema,
  mcpProposalsResultSchema,
  mcpSetupResultSchema,
  type McpConnection,
  type McpConnectionPermission,
  type McpConnectionTarget,
} from "@vindra/contract/content";
import { cacheEffects } from "./cache-effects";
import { readChecked } from "./checked-read";
import { apiRequest } from "./client/request";
import { queryKeys } from "./query-keys";
import { readPolicies } from "./read-policies";
import { resources } from "./resources";

/*
 * The assistant connections and proposals of the signed-in user, each answer checked against the contract as
 * it arrives. The API key a creation answers is handed to the caller only: it never enters the cache.
 */

export const mcpConnectionsQuery = () =>
  queryOptions({
    queryKey: queryKeys.mcpConnections(),
    queryFn: async ({ signal }) =>
      (await readChecked(mcpConnectionsResultSchema, resources.mcpConnections(), signal)).connections,
    ...readPolicies.mcpConnections,
  });

export const mcpSetupQuery = () =>
  queryOptions({
    queryKey: queryKeys.mcpSetup(),
    queryFn: ({ signal }) => readChecked(mcpSetupResultSchema, resources.mcpSetup(), signal),
  });

export const mcpProposalsQuery = () =>
  queryOptions({
    queryKey: queryKeys.mcpProposals(),
    queryFn: async ({ signal }) => (await readChecked(mcpProposalsResultSchema, resources.mcpProposals(), signal)).proposals,
    ...readPolicies.mcpProposals,
  });

export const mcpProposalQuery = (proposalId: string | null) =>
  queryOptions({
    queryKey: queryKeys.mcpProposal(proposalId),
    queryFn: ({ signal }) => readChecked(mcpProposalSchema, resources.mcpProposal(proposalId ?? ""), signal),
    enabled: proposalId !== null,
  });

/** Puts a connection into the cached list in place of the entry with its id, else at the end. */
function placeConnection(client: QueryClient, connection: McpConnection): void {
  client.setQueryData<readonly McpConnection[]>(queryKeys.mcpConnections(), (list) =>
    list === undefined
      ? list
      : list.some((item) => item.id === connection.id)
        ? list.map((item) => (item.id === connection.id ? connection : item))
        : [...list, connection],
  );
}

/**
 * Creates an API key; the answer carries the key, which the caller alone keeps: the mutation is dropped from the
 * mutation cache as soon as nothing observes it, and the caller resets it once it took the key.
 */
export const createMcpApiKeyMutation = (client: QueryClient) =>
  mutationOptions({
    gcTime: 0,
    mutationFn: async (label: string) =>
      createMcpApiKeyResultSchema.parse(await apiRequest<unknown>(resources.mcpApiKeys(), { method: "POST", body: { label } })),
    onSuccess: (answer) => {
      placeConnection(client, answer.connection);
      return cacheEffects.connectionChanged(client);
    },
  });

export interface ConnectionApproval {
  connectionId: string;
  label?: string;
  permission: McpConnectionPermission;
  targets: McpConnectionTarget[];
}

export const approveMcpConnectionMutation = (client: QueryClient) =>
  mutationOptions({
    mutationFn: async ({ connectionId, ...body }: ConnectionApproval) =>
      mcpConnectionSchema.parse(
        await apiRequest<unknown>(resources.mcpConnectionApprove(connectionId), { method: "POST", body }),
      ),
    onSuccess: (connection) => {
      placeConnection(client, connection);
      return cacheEffects.connectionChanged(client);
    },
  });

export const revokeMcpConnectionMutation = (client: QueryClient) =>
  mutationOptions({
    mutationFn: (connectionId: string) => apiRequest<void>(resources.mcpConnection(connectionId), { method: "DELETE" }),
    onSuccess: () => cacheEffects.connectionChanged(client),
  });

export interface ProposalDecision {
  proposalId: string;
  decision: "approve" | "reject";
  digest: string;
}

export const decideMcpProposalMutation = (client: QueryClient) =>
  mutationOptions({
    mutationFn: async ({ proposalId, decision, digest }: ProposalDecision) =>
      mcpProposalSchema.parse(
        await apiRequest<unknown>(resources.mcpProposalDecision(proposalId), { method: "POST", body: { decision, digest } }),
      ),
    onSettled: (answer, _error, { proposalId }) => cacheEffects.proposalDecided(client, proposalId, answer),
  });
