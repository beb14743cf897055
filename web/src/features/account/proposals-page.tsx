import { useMutation, useQuery, useQueryClient } from "@tanstack/react-query";
import type { McpProposal } from "@vindra/contract/content";
import { useEffect, useState } from "react";
import { decideMcpProposalMutation, mcpProposalQuery, mcpProposalsQuery } from "../../api/assistant";
import { apiErrorMessage } from "../../api/client/messages";
import { useNotice } from "../../frame/notices/notice-provider";
import { useTranslate } from "../../i18n/locale-context";
import { Button } from "../../ui/button";
import { ConfirmDialog } from "../../ui/confirm-dialog";
import { Input } from "../../ui/input";
import { cn } from "../../ui/cn";
import { ProposalDetail, StatusBadge } from "./proposal-detail";
import {
  countdown,
  effectiveStatus,
  filterProposals,
  partitionProposals,
  PROPOSAL_CLOCK_MS,
  PROPOSAL_SEARCH_THRESHOLD,
  selectedProposal,
  type ProposalFilter,
} from "./proposal-rules";
import { countdownText, kindLabel } from "./proposal-texts";
import { useShortDateTime } from "./short-date";

type Translate = (text: string, params?: Record<string, string | number>) => string;

/** The screen's clock: the time now, advanced every 30 seconds while mounted. */
function useClock(): number {
  const [now, setNow] = useState(() => Date.now());
  useEffect(() => {
    const timer = window.setInterval(() => setNow(Date.now()), PROPOSAL_CLOCK_MS);
    return () => window.clearInterval(timer);
  }, []);
  return now;
}

function confirmTexts(proposal: McpProposal, tr: Translate): { title: string; description: string } {
  if (proposal.kind === "document") {
    const first = proposal.documentCommands?.[0];
    const value1 = first?.title ?? proposal.documentTitle ?? tr("sem título");
    return {
      title: tr("Aprovar e criar documento"),
      description:
        first?.kind === "board"
          ? tr(
              'O quadro "{{value1}}" será criado no espaço. Confira o destino; esta ação não pode ser desfeita pelo assistente.',
              {
                value1,
              },
            )
          : tr(
              'A página "{{value1}}" será criada no espaço. Confira o destino; esta ação não pode ser desfeita pelo assistente.',
              {
                value1,
              },
            ),
    };
  }
  return {
    title: tr("Aprovar e aplicar alteração"),
    description: tr(
      'A alteração proposta para "{{value1}}" será gravada e propagada aos editores. Confira a prévia; esta ação não pode ser desfeita pelo assistente.',
      { value1: proposal.documentTitle ?? tr("este documento") },
    ),
  };
}

function Header({ children }: { children?: React.ReactNode }) {
  const tr = useTranslate();
  return (
    <div className="flex flex-wrap items-start justify-between gap-2">
      <div>
        <p className="text-xs font-semibold tracking-wide text-muted-foreground">{tr("PROPOSTAS")}</p>
        <h2 className="text-lg font-semibold">{tr("Alterações propostas por assistentes")}</h2>
      </div>
      {children}
    </div>
  );
}

/** The review of what connected assistants proposed: the list with its filters, the preview and the decisions. */
export function McpProposalsPage() {
  const tr = useTranslate();
  const date = useShortDateTime();
  const { notify } = useNotice();
  const client = useQueryClient();
  const now = useClock();
  const proposals = useQuery(mcpProposalsQuery());
  const [filter, setFilter] = useState<ProposalFilter>("all");
  const [query, setQuery] = useState("");
  const [chosenId, setChosenId] = useState<string | null>(null);
  const [confirming, setConfirming] = useState(false);
  const decide = useMutation(decideMcpProposalMutation(client));

  const partition = partitionProposals(proposals.data ?? [], now);
  const listed = filterProposals(partition, filter, query, {
    untitled: tr("Documento indisponível"),
    kindLabel: (kind) => kindLabel(kind, tr),
  });
  const selected = selectedProposal(listed, chosenId);
  const detail = useQuery(mcpProposalQuery(selected?.id ?? null));
  const shown = detail.data !== undefined && detail.data.id === selected?.id ? detail.data : selected;

  if (proposals.isPending) {
    return (
      <section className="grid gap-3" aria-busy="true">
        <Header />
        <p className="text-sm text-muted-foreground">{tr("Carregando propostas para revisão…")}</p>
        <span className="sr-only">{tr("Carregando propostas…")}</span>
        <div className="h-24 animate-pulse rounded-lg bg-muted" />
        <div className="h-24 animate-pulse rounded-lg bg-muted" />
      </section>
    );
  }
  if (proposals.isError) {
    return (
      <section className="grid gap-3">
        <h2 className="text-lg font-semibold">{tr("Alterações propostas")}</h2>
        <div role="alert" className="grid gap-2 rounded-lg border border-destructive/40 p-4">
          <p className="font-medium">{tr("Não foi possível carregar as propostas")}</p>
          <p className="text-sm text-muted-foreground">{apiErrorMessage(proposals.error)}</p>
          <div>
            <Button variant="outline" onClick={() => void proposals.refetch()}>
              {tr("Tentar novamente")}
            </Button>
          </div>
        </div>
      </section>
    );
  }

  const fetching = proposals.isFetching || detail.isFetching;
  const refresh = () => {
    void proposals.refetch();
    if (selected !== null) void detail.refetch();
  };
  const all = proposals.data;

  const run = (decision: "approve" | "reject") => {
    if (shown === null || shown === undefined) return;
    const id = shown.id;
    decide.mutate(
      { proposalId: id, decision, digest: shown.digest },
      {
        onSuccess: (answer) => {
          setConfirming(false);
          if (filter === "pending" && effectiveStatus(answer, Date.now()) !== "pending") setFilter("all");
          setChosenId(answer.id);
          notify(
            answer.status === "applied"
              ? tr("Proposta aplicada e persistida. Reabra o documento para confirmar.")
              : answer.status === "rejected"
                ? tr("Proposta rejeitada. O documento não foi alterado.")
                : tr("Proposta atualizada."),
            "success",
          );
        },
        onError: (error) => {
          setConfirming(false);
          notify(
            apiErrorMessage(
              error,
              decision === "approve"
                ? tr("Não foi possível aplicar a proposta. Nada foi confirmado como salvo.")
                : tr("Não foi possível rejeitar a proposta."),
            ),
          );
          void client.refetchQueries({ queryKey: mcpProposalQuery(id).queryKey });
        },
      },
    );
  };

  const filterButton = (value: ProposalFilter, label: string, count: number) => (
    <Button
      key={value}
      size="xs"
      variant={filter === value ? "secondary" : "ghost"}
      aria-pressed={filter === value}
      onClick={() => setFilter(value)}
    >
      {label} ({count})
    </Button>
  );
  const emptyText =
    query.trim() !== ""
      ? tr("Nenhuma proposta corresponde à busca.")
      : filter === "pending"
        ? tr("Nenhuma proposta aguardando revisão.")
        : tr("Nenhuma proposta encerrada ainda.");
  const index = selected === null ? -1 : listed.findIndex((p) => p.id === selected.id);
  const confirm = shown ? confirmTexts(shown, tr) : null;

  return (
    <section className="grid gap-4" data-mcp-proposals="">
      <Header>
        <Button variant="outline" size="sm" disabled={fetching} onClick={refresh}>
          {fetching ? tr("Atualizando…") : tr("Atualizar")}
        </Button>
      </Header>
      <p className="text-sm text-muted-foreground">
        {tr("O assistente não pode aprovar a própria proposta. Nada é gravado até você revisar e aprovar nesta sessão.")}
      </p>
      {all.length === 0 ? (
        <div className="rounded-lg border p-4">
          <p className="font-medium">{tr("Nenhuma proposta")}</p>
          <p className="text-sm text-muted-foreground">
            {tr("Quando um assistente conectado propuser uma alteração, ela aparece aqui para revisão.")}
          </p>
        </div>
      ) : (
        <div className="grid gap-4 lg:grid-cols-[minmax(0,2fr)_minmax(0,3fr)]">
          <div className="grid min-w-0 content-start gap-2">
            <div>
              <h3 className="font-medium">{tr("Propostas")}</h3>
              <p className="text-xs text-muted-foreground">
                {partition.pending.length} {partition.pending.length === 1 ? tr("pendente") : tr("pendentes")} ·{" "}
                {partition.closed.length} {partition.closed.length === 1 ? tr("encerrada") : tr("encerradas")}
              </p>
            </div>
            <div className="flex flex-wrap gap-1" data-proposal-filters="">
              {filterButton("all", tr("Todas"), all.length)}
              {filterButton("pending", tr("Pendentes"), partition.pending.length)}
              {filterButton("closed", tr("Encerradas"), partition.closed.length)}
            </div>
            {all.length > PROPOSAL_SEARCH_THRESHOLD && (
              <Input
                value={query}
                onChange={(event) => setQuery(event.target.value)}
                placeholder={tr("Filtrar por documento ou assistente…")}
                aria-label={tr("Filtrar propostas por documento ou assistente")}
              />
            )}
            {listed.length === 0 ? (
              <div className="grid gap-2 text-sm text-muted-foreground">
                <p>{emptyText}</p>
                {(query.trim() !== "" || filter !== "all") && (
                  <div>
                    <Button
                      size="xs"
                      variant="outline"
                      onClick={() => {
                        setQuery("");
                        setFilter("all");
                      }}
                    >
                      {tr("Limpar filtros")}
                    </Button>
                  </div>
                )}
              </div>
            ) : (
              <ul className="grid gap-1">
                {listed.map((proposal) => {
                  const left =
                    effectiveStatus(proposal, now) === "pending" ? countdownText(countdown(proposal.expiresAt, now), tr) : null;
                  return (
                    <li key={proposal.id}>
                      <button
                        type="button"
                        data-proposal-row={proposal.id}
                        aria-current={proposal.id === selected?.id}
                        onClick={() => setChosenId(proposal.id)}
                        className={cn(
                          "grid w-full gap-0.5 rounded-md border px-3 py-2 text-left text-sm hover:bg-muted",
                          proposal.id === selected?.id && "border-primary bg-muted",
                        )}
                      >
                        <span className="flex min-w-0 items-center justify-between gap-2">
                          <span className="min-w-0 truncate font-medium">
                            {proposal.documentTitle ?? tr("Documento indisponível")}
                          </span>
                          <StatusBadge proposal={proposal} now={now} />
                        </span>
                        <span className="text-xs break-words text-muted-foreground">
                          {kindLabel(proposal.kind, tr)} · {proposal.connectionName ?? proposal.clientId} ·{" "}
                          {date(proposal.createdAt)}
                        </span>
                        {left !== null && (
                          <span className="text-xs" data-countdown="">
                            {left}
                          </span>
                        )}
                      </button>
                    </li>
                  );
                })}
              </ul>
            )}
          </div>
          <div className="min-w-0 rounded-lg border p-4">
            {shown === null || shown === undefined ? (
              <p className="text-sm text-muted-foreground">{tr("Escolha uma proposta na lista para ver a prévia e decidir.")}</p>
            ) : (
              <ProposalDetail
                proposal={shown}
                now={now}
                detail={{
                  isLoaded: detail.data !== undefined && detail.data.id === shown.id && !detail.isError,
                  isPending: detail.isPending,
                  error: detail.isError ? detail.error : null,
                  retry: () => void detail.refetch(),
                }}
                position={{
                  index,
                  count: listed.length,
                  previous: () => setChosenId(listed[index - 1]?.id ?? null),
                  next: () => setChosenId(listed[index + 1]?.id ?? null),
                }}
                deciding={decide.isPending ? (decide.variables?.decision ?? null) : null}
                onReject={() => run("reject")}
                onApprove={() => setConfirming(true)}
              />
            )}
          </div>
        </div>
      )}
      {confirm !== null && (
        <ConfirmDialog
          open={confirming}
          onOpenChange={(open) => {
            if (!decide.isPending) setConfirming(open);
          }}
          title={confirm.title}
          description={confirm.description}
          confirmLabel={tr("Aprovar e aplicar")}
          busy={decide.isPending}
          closeOnConfirm={false}
          onConfirm={() => run("approve")}
        />
      )}
    </section>
  );
}
