import { useQuery } from "@tanstack/react-query";
import type { McpProposal } from "@vindra/contract/content";
import { Link, useNavigate } from "@tanstack/react-router";
import { lazy, Suspense, useCallback, useState } from "react";
import { apiErrorMessage } from "../../api/client/messages";
import { documentsQuery } from "../../api/reads";
import { useTranslate } from "../../i18n/locale-context";
import { Badge } from "../../ui/badge";
import { Button } from "../../ui/button";
import { Spinner } from "../../ui/spinner";
import { diffWords } from "../page";
import { countdown, effectiveStatus, shortDigest } from "./proposal-rules";
import { blockedReasonText, countdownText, kindLabel, operationLabel, statusTexts, type StatusTone } from "./proposal-texts";
import { useShortDateTime } from "./short-date";

const BoardPreview = lazy(() => import("../board").then((board) => ({ default: board.BoardPreview })));

const TONE_VARIANT: Record<StatusTone, "outline" | "secondary" | "default" | "destructive"> = {
  neutral: "outline",
  positive: "default",
  muted: "secondary",
  warning: "destructive",
};

export function StatusBadge({ proposal, now }: { proposal: McpProposal; now: number }) {
  const tr = useTranslate();
  const status = statusTexts(tr)[effectiveStatus(proposal, now)];
  return (
    <Badge variant={TONE_VARIANT[status.tone]} data-status={effectiveStatus(proposal, now)}>
      {status.label}
    </Badge>
  );
}

type View = "split" | "board" | "operations";
type Compare = "inline" | "blocks";

function Segmented<V extends string>({
  label,
  value,
  options,
  onChange,
}: {
  label: string;
  value: V;
  options: readonly { value: V; label: string }[];
  onChange: (value: V) => void;
}) {
  return (
    <div role="group" aria-label={label} className="inline-flex rounded-md border p-0.5">
      {options.map((option) => (
        <Button
          key={option.value}
          size="xs"
          variant={option.value === value ? "secondary" : "ghost"}
          aria-pressed={option.value === value}
          onClick={() => onChange(option.value)}
        >
          {option.label}
        </Button>
      ))}
    </div>
  );
}

function Entries({ proposal, compare }: { proposal: McpProposal; compare: Compare }) {
  const tr = useTranslate();
  const entries = proposal.preview?.entries ?? [];
  return (
    <ol className="grid gap-2" data-proposal-entries="">
      {entries.map((entry, index) => {
        const both = entry.before !== null && entry.after !== null;
        return (
          <li key={index} className="grid gap-1 rounded-md border p-2 text-sm">
            <span className="font-medium">{operationLabel(entry.operation, tr)}</span>
            {compare === "inline" && both ? (
              <p className="whitespace-pre-wrap">
                {diffWords(entry.before ?? "", entry.after ?? "").map((part, at) =>
                  part.type === "insert" ? (
                    <ins key={at} data-diff="inserted" className="bg-emerald-500/20 no-underline">
                      {part.text}
                    </ins>
                  ) : part.type === "delete" ? (
                    <del key={at} data-diff="deleted" className="bg-red-500/20">
                      {part.text}
                    </del>
                  ) : (
                    <span key={at} data-diff="equal">
                      {part.text}
                    </span>
                  ),
                )}
              </p>
            ) : (
              <>
                {entry.before !== null && (
                  <p>
                    <span className="text-xs text-muted-foreground">{tr("Antes")} </span>
                    <del className="whitespace-pre-wrap">{entry.before}</del>
                  </p>
                )}
                {entry.after !== null ? (
                  <p>
                    <span className="text-xs text-muted-foreground">
                      {both ? tr("Depois") : entry.before === null ? tr("Novo") : tr("Ação")}{" "}
                    </span>
                    <ins className="whitespace-pre-wrap bg-emerald-500/20 no-underline">{entry.after}</ins>
                  </p>
                ) : (
                  <p className="text-xs text-muted-foreground">{tr("Removido")}</p>
                )}
              </>
            )}
          </li>
        );
      })}
    </ol>
  );
}

function BoardView({ proposal }: { proposal: McpProposal }) {
  const tr = useTranslate();
  const navigate = useNavigate();
  const documents = useQuery({ ...documentsQuery(proposal.workspaceId), retry: false });
  const openDocument = useCallback(
    (documentId: string) =>
      void navigate({ to: "/w/$workspaceId/d/$documentId", params: { workspaceId: proposal.workspaceId, documentId } }),
    [navigate, proposal.workspaceId],
  );
  return (
    <div className="h-80 overflow-hidden rounded-md border" data-proposal-board="">
      <Suspense fallback={<p className="p-4 text-sm text-muted-foreground">{tr("Carregando prévia da proposta…")}</p>}>
        <BoardPreview
          key={`${proposal.id}:${proposal.digest}`}
          className="h-full"
          scene={proposal.preview?.boardScene}
          workspaceId={proposal.workspaceId}
          documents={documents.data ?? []}
          openDocument={openDocument}
          ariaLabel={tr("Prévia visual do quadro com a proposta aplicada")}
        />
      </Suspense>
    </div>
  );
}

function Preview({ proposal, now }: { proposal: McpProposal; now: number }) {
  const tr = useTranslate();
  const [view, setView] = useState<View>("split");
  const [compare, setCompare] = useState<Compare>("inline");
  const preview = proposal.preview;
  if (preview === undefined) {
    return (
      <p className="text-sm text-muted-foreground">
        {effectiveStatus(proposal, now) === "pending"
          ? tr("A prévia não pôde ser montada agora. Atualize a proposta antes de decidir.")
          : tr("Não há prévia detalhada disponível para esta proposta.")}
      </p>
    );
  }
  const hasScene = preview.boardScene !== undefined && preview.boardScene !== null;
  const shown: View = hasScene ? view : "operations";
  const canCompare = shown !== "board" && preview.entries.some((entry) => entry.before !== null && entry.after !== null);
  return (
    <div className="grid gap-3" data-proposal-preview="">
      <p className="text-sm">{preview.summary}</p>
      <div className="flex flex-wrap gap-2">
        {hasScene && (
          <Segmented
            label={tr("Visualização da prévia")}
            value={view}
            onChange={setView}
            options={[
              { value: "split", label: tr("Dividido") },
              { value: "board", label: tr("Quadro") },
              { value: "operations", label: tr("Operações ({{value1}})", { value1: preview.entries.length }) },
            ]}
          />
        )}
        {canCompare && (
          <Segmented
            label={tr("Modo de comparação")}
            value={compare}
            onChange={setCompare}
            options={[
              { value: "inline", label: tr("Comparar") },
              { value: "blocks", label: tr("Blocos") },
            ]}
          />
        )}
      </div>
      {shown === "split" ? (
        <div className="grid gap-3 lg:grid-cols-2">
          <BoardView proposal={proposal} />
          <Entries proposal={proposal} compare={compare} />
        </div>
      ) : shown === "board" ? (
        <BoardView proposal={proposal} />
      ) : (
        <Entries proposal={proposal} compare={compare} />
      )}
      {preview.warnings.length > 0 && (
        <ul aria-label={tr("Avisos da prévia")} className="grid gap-1 text-sm text-amber-700 dark:text-amber-400">
          {preview.warnings.map((warning, index) => (
            <li key={index}>{warning.message}</li>
          ))}
        </ul>
      )}
    </div>
  );
}

export interface ProposalDetailProps {
  proposal: McpProposal;
  detail: { isLoaded: boolean; isPending: boolean; error: unknown; retry: () => void };
  now: number;
  position: { index: number; count: number; previous: () => void; next: () => void };
  deciding: "approve" | "reject" | null;
  onReject: () => void;
  onApprove: () => void;
}

/** The selected proposal: its head, facts, alerts, preview, footer and the decisions it still allows. */
export function ProposalDetail({ proposal, detail, now, position, deciding, onReject, onApprove }: ProposalDetailProps) {
  const tr = useTranslate();
  const date = useShortDateTime();
  const status = effectiveStatus(proposal, now);
  const texts = statusTexts(tr);
  const left = countdownText(countdown(proposal.expiresAt, now), tr);
  const documentId = proposal.documentId ?? proposal.createdDocumentId;
  const receipt = proposal.receipt;
  const blocked =
    proposal.status === "pending" && detail.isLoaded && !proposal.canApply
      ? blockedReasonText(status === "expired" ? "expired" : proposal.applyBlockedReason, tr)
      : null;

  return (
    <article className="grid gap-4" data-proposal-detail={proposal.id}>
      <header className="grid gap-2">
        <div className="flex flex-wrap items-center gap-2">
          <h4 className="text-base font-semibold">{proposal.documentTitle ?? tr("Documento indisponível")}</h4>
          <StatusBadge proposal={proposal} now={now} />
        </div>
        <p className="text-sm text-muted-foreground">
          {kindLabel(proposal.kind, tr)} · {proposal.connectionName ?? proposal.clientId}
        </p>
        <div className="flex flex-wrap items-center gap-2">
          {documentId !== null && !proposal.accessLost && (
            <Button size="sm" variant="outline" asChild>
              <Link to="/w/$workspaceId/d/$documentId" params={{ workspaceId: proposal.workspaceId, documentId }}>
                {proposal.documentId !== null ? tr("Abrir documento") : tr("Abrir documento criado")}
              </Link>
            </Button>
          )}
          {position.count > 1 && (
            <nav aria-label={tr("Navegar entre propostas")} className="ml-auto flex items-center gap-1 text-sm">
              <Button size="xs" variant="ghost" disabled={position.index === 0} onClick={position.previous}>
                {tr("Proposta anterior")}
              </Button>
              <span>
                {position.index + 1} {tr("de")} {position.count}
              </span>
              <Button size="xs" variant="ghost" disabled={position.index === position.count - 1} onClick={position.next}>
                {tr("Próxima proposta")}
              </Button>
            </nav>
          )}
        </div>
      </header>

      <dl className="grid grid-cols-[auto_1fr] gap-x-3 gap-y-1 text-sm">
        <dt className="text-muted-foreground">{tr("Criada")}</dt>
        <dd>{date(proposal.createdAt)}</dd>
        {status === "pending" && (
          <>
            <dt className="text-muted-foreground">{tr("Expira")}</dt>
            <dd>
              {date(proposal.expiresAt)}
              {left !== null && ` · ${left}`}
            </dd>
          </>
        )}
        {proposal.kind === "document" ? (
          <>
            <dt className="text-muted-foreground">{tr("Operação")}</dt>
            <dd>{tr("Criação de documento")}</dd>
          </>
        ) : (
          proposal.base !== null && (
            <>
              <dt className="text-muted-foreground">{tr("Base")}</dt>
              <dd>
                {tr("ger.")} {proposal.base.generation} {tr("· seq")} {proposal.base.seq}
              </dd>
            </>
          )
        )}
        <dt className="text-muted-foreground">{tr("Digest")}</dt>
        <dd>
          <code title={proposal.digest}>{shortDigest(proposal.digest)}</code>
        </dd>
        {receipt !== null && (
          <>
            <dt className="text-muted-foreground">{tr("Recibo")}</dt>
            <dd>
              {proposal.kind === "document"
                ? receipt.documentId
                  ? tr("documento criado")
                  : tr("aplicada")
                : tr("seq {{value1}}", { value1: receipt.lastSeq })}
              {` · ${date(receipt.appliedAt)}`}
            </dd>
          </>
        )}
      </dl>

      {proposal.errorMessage && (
        <p role="alert" className="rounded-md border border-destructive/40 bg-destructive/10 px-3 py-2 text-sm">
          {proposal.errorMessage}
        </p>
      )}
      {proposal.accessLost && (
        <p role="alert" className="rounded-md border border-destructive/40 bg-destructive/10 px-3 py-2 text-sm">
          {tr("Você não tem mais acesso a este documento. A proposta não pode ser aplicada.")}
        </p>
      )}

      {detail.isPending ? (
        <p className="text-sm text-muted-foreground">{tr("Carregando prévia da proposta…")}</p>
      ) : detail.error !== null ? (
        <div role="alert" className="flex flex-wrap items-center gap-2 text-sm">
          <span>{apiErrorMessage(detail.error, tr("Não foi possível carregar os detalhes desta proposta."))}</span>
          <Button size="xs" variant="outline" onClick={detail.retry}>
            {tr("Tentar novamente")}
          </Button>
        </div>
      ) : (
        <Preview key={`${proposal.id}:${proposal.digest}`} proposal={proposal} now={now} />
      )}

      <footer className="grid gap-2 border-t pt-3">
        <p className="text-sm text-muted-foreground">{texts[status].hint}</p>
        {blocked !== null ? (
          <p className="text-sm text-amber-700 dark:text-amber-400" data-blocked-reason="">
            {blocked}
          </p>
        ) : (
          documentId === null &&
          !proposal.accessLost && (
            <p className="text-sm">{tr("O documento será criado no espaço somente depois da aprovação.")}</p>
          )
        )}
        {status === "pending" && (
          <div className="flex flex-wrap gap-2">
            {proposal.canReject && (
              <Button variant="destructive" disabled={deciding !== null} onClick={onReject}>
                {deciding === "reject" && <Spinner />}
                {tr("Rejeitar")}
              </Button>
            )}
            {detail.isLoaded && proposal.canApply && (
              <Button disabled={deciding !== null} onClick={onApprove}>
                {tr("Aprovar e aplicar")}
              </Button>
            )}
          </div>
        )}
      </footer>
    </article>
  );
}
