import { useMutation, useQueries, useQuery, useQueryClient } from "@tanstack/react-query";
import type { McpConnection, McpConnectionPermission } from "@vindra/contract/content";
import type { WorkspaceSummary } from "@vindra/contract";
import { ExternalLinkIcon } from "lucide-react";
import { useEffect, useRef, useState } from "react";
import { approveMcpConnectionMutation, mcpConnectionsQuery, revokeMcpConnectionMutation } from "../../api/assistant";
import { apiErrorMessage } from "../../api/client/messages";
import { documentsQuery, workspacesQuery } from "../../api/reads";
import { useNotice } from "../../frame/notices/notice-provider";
import { useTranslate } from "../../i18n/locale-context";
import { Badge } from "../../ui/badge";
import { Button } from "../../ui/button";
import { ConfirmDialog } from "../../ui/confirm-dialog";
import { Input } from "../../ui/input";
import { Label } from "../../ui/label";
import { SelectField } from "../../ui/select";
import { ApiKeyPanel } from "./api-key-panel";
import { connectorPageUrl } from "./build-settings";
import {
  approvalPermission,
  groupConnections,
  isConnector,
  selectionsFromTargets,
  summarizeTargets,
  targetProblem,
  targetsFromSelections,
  type ConnectionGroup,
  type TargetSelection,
} from "./connection-rules";
import { useShortDateTime } from "./short-date";
import { TargetEditor, targetProblemText } from "./target-editor";

type Translate = (text: string, params?: Record<string, string | number>) => string;

function permissionTexts(tr: Translate): Record<McpConnectionPermission, { long: string; short: string; description: string }> {
  return {
    read: {
      long: tr("Somente leitura"),
      short: tr("Somente leitura"),
      description: tr("O assistente apenas consulta páginas, quadros e coleções nos alvos liberados."),
    },
    propose: {
      long: tr("Leitura e propostas para revisão"),
      short: tr("Leitura e propostas"),
      description: tr("Propostas nunca são aplicadas pelo assistente: você revisa e aprova cada alteração no Vindra."),
    },
    write: {
      long: tr("Leitura, propostas e escrita direta"),
      short: tr("Escrita direta"),
      description: tr(
        "Atenção: o assistente aplica edições e cria documentos diretamente nos alvos, sem pedir aprovação a cada operação. Exclusão e compartilhamento continuam bloqueados.",
      ),
    },
  };
}

function statusLabel(status: string, tr: Translate): string {
  return status === "active" ? tr("Ativa") : status === "pending" ? tr("Aguardando aprovação") : tr("Revogada");
}

const APPROVED_TEXTS: Record<McpConnectionPermission, string> = {
  read: "Conexão aprovada com leitura somente nos alvos escolhidos.",
  propose: "Conexão aprovada com leitura e propostas revisáveis.",
  write: "Conexão aprovada com leitura, propostas e escrita direta nos alvos escolhidos.",
};

/** Edits of one connection not yet saved: its targets, name and permission. */
interface Draft {
  selections: TargetSelection[];
  label: string;
  permission: McpConnectionPermission;
}

const draftOf = (connection: McpConnection): Draft => ({
  selections: selectionsFromTargets(connection.targets),
  label: connection.clientName ?? "",
  permission: connection.permission,
});

function ConnectorCard() {
  const tr = useTranslate();
  const steps = [
    [tr("Entre com sua conta Kelbor"), tr("Permita o acesso no login.")],
    [tr("Faça uma consulta"), tr("“Liste meus espaços no Vindra”.")],
    [tr("Libere o conteúdo aqui"), tr("Aprove o acesso e repita a consulta.")],
  ] as const;
  return (
    <section className="grid gap-3 rounded-lg border p-4">
      <div className="flex flex-wrap items-start justify-between gap-2">
        <div>
          <h3 className="font-medium">{tr("Conectar ao ChatGPT")}</h3>
          <p className="text-sm text-muted-foreground">{tr("Piloto por convite · Somente leitura")}</p>
        </div>
        <Button variant="outline" asChild>
          <a href={connectorPageUrl} target="_blank" rel="noopener noreferrer">
            <ExternalLinkIcon />
            {tr("Abrir Vindra no ChatGPT")}
          </a>
        </Button>
      </div>
      <ol className="grid gap-2 text-sm sm:grid-cols-3">
        {steps.map(([title, detail], index) => (
          <li key={title} className="rounded-md bg-muted/50 p-2">
            <span className="font-medium">
              {index + 1}. {title}
            </span>
            <span className="block text-muted-foreground">{detail}</span>
          </li>
        ))}
      </ol>
    </section>
  );
}

function subtitleOf(
  connection: McpConnection,
  expired: boolean,
  tr: Translate,
  date: (value: string | null | undefined) => string,
): string {
  if (connection.credentialExpiresAt) {
    return expired
      ? tr("Chave de API · expirou em {{date}}", { date: date(connection.credentialExpiresAt) })
      : tr("Chave de API · expira em {{date}}", { date: date(connection.credentialExpiresAt) });
  }
  if (isConnector(connection)) return tr("ChatGPT · Somente leitura");
  if (connection.clientName) return connection.clientId;
  return tr("Cliente OAuth identificado pelo provedor de identidade");
}

interface CardProps {
  connection: McpConnection;
  group: ConnectionGroup;
  workspaces: readonly WorkspaceSummary[];
  documentTitle: (workspaceId: string, documentId: string) => string | null;
  editing: boolean;
  onEdit: (editing: boolean) => void;
  draft: Draft;
  onDraft: (draft: Draft | null) => void;
  onNewKey: () => void;
}

function ConnectionCard({ connection, group, workspaces, documentTitle, editing, onEdit, draft, onDraft, onNewKey }: CardProps) {
  const tr = useTranslate();
  const date = useShortDateTime();
  const { notify } = useNotice();
  const client = useQueryClient();
  const approve = useMutation(approveMcpConnectionMutation(client));
  const revoke = useMutation(revokeMcpConnectionMutation(client));
  const [confirmRevoke, setConfirmRevoke] = useState(false);
  const permissions = permissionTexts(tr);
  const connector = isConnector(connection);
  const name = connection.clientName ?? (group === "expired" ? tr("Chave de API") : connection.clientId);
  const problem = targetProblem(draft.selections);
  const showEditor = group === "pending" || (group === "active" && editing);

  const save = () => {
    if (problem !== null) return;
    const permission = approvalPermission(connection, draft.permission);
    const label = draft.label.trim();
    approve.mutate(
      {
        connectionId: connection.id,
        permission,
        targets: targetsFromSelections(draft.selections),
        ...(label === "" ? {} : { label }),
      },
      {
        onSuccess: () => {
          notify(group === "pending" ? tr(APPROVED_TEXTS[permission]) : tr("Alterações da conexão salvas."), "success");
          onDraft(null);
          onEdit(false);
        },
        onError: (error) => notify(apiErrorMessage(error, tr("Não foi possível salvar os alvos da conexão."))),
      },
    );
  };

  const doRevoke = () =>
    revoke.mutate(connection.id, {
      onSuccess: () => {
        notify(tr("Conexão revogada. A próxima chamada do assistente será recusada."), "success");
        onDraft(null);
        onEdit(false);
        setConfirmRevoke(false);
      },
      onError: (error) => {
        notify(apiErrorMessage(error, tr("Não foi possível revogar a conexão.")));
        setConfirmRevoke(false);
      },
    });

  const workspaceName = (id: string) => workspaces.find((w) => w.id === id)?.name ?? null;
  const summary = summarizeTargets(connection.targets, workspaceName, documentTitle);

  return (
    <li data-connection={connection.id} data-group={group} className="grid gap-3 rounded-lg border p-4">
      <div className="flex flex-wrap items-start justify-between gap-2">
        <div className="min-w-0">
          <p className="font-medium">{name}</p>
          <p className="text-sm text-muted-foreground">{subtitleOf(connection, group === "expired", tr, date)}</p>
        </div>
        <div className="flex gap-1">
          {group === "active" && <Badge variant="secondary">{permissions[connection.permission].short}</Badge>}
          <Badge variant={group === "expired" ? "destructive" : "outline"}>
            {group === "expired" ? tr("Expirada") : statusLabel(connection.status, tr)}
          </Badge>
        </div>
      </div>

      {group === "pending" && !connector && connection.scopes.length > 0 && (
        <details className="text-sm">
          <summary className="cursor-pointer text-muted-foreground">{tr("Escopos do token:")}</summary>
          <code className="text-xs">{connection.scopes.join(" ")}</code>
        </details>
      )}

      {group === "active" && !editing && (
        <div className="grid gap-1 text-sm">
          {summary.length === 0 ? (
            <p>{tr("Nenhum espaço liberado.")}</p>
          ) : (
            summary.map((line) => (
              <p key={line.workspaceId}>
                <span className="font-medium">{line.workspaceName ?? tr("Espaço removido")}</span>
                {line.whole
                  ? ` ${tr("— espaço inteiro")}`
                  : ` — ${line.titles.length} ${line.titles.length === 1 ? tr("documento") : tr("documentos")}: ${line.titles.join(", ")}`}
              </p>
            ))
          )}
          <p className="text-muted-foreground">
            {tr("Permissão:")} {permissions[connection.permission].long.toLocaleLowerCase()} · {tr("Aprovada em")}{" "}
            {date(connection.approvedAt)} · {tr("Último uso:")} {date(connection.lastUsedAt, tr("ainda não utilizada"))}
          </p>
        </div>
      )}

      {group === "revoked" && (
        <p className="text-sm text-muted-foreground">
          {tr("Revogada em")} {date(connection.revokedAt)}
        </p>
      )}

      {showEditor && (
        <div className="grid gap-3">
          <TargetEditor
            workspaces={workspaces}
            selections={draft.selections}
            onChange={(selections) => onDraft({ ...draft, selections })}
          />
          <div className="grid gap-1.5">
            <Label htmlFor={`label-${connection.id}`}>{tr("Nome para reconhecer")}</Label>
            <Input
              id={`label-${connection.id}`}
              value={draft.label}
              maxLength={120}
              placeholder={tr("Ex.: Assistente do trabalho")}
              onChange={(event) => onDraft({ ...draft, label: event.target.value })}
            />
          </div>
          {!connector && (
            <div className="grid gap-1.5">
              <Label htmlFor={`permission-${connection.id}`}>{tr("Permissão")}</Label>
              <SelectField
                id={`permission-${connection.id}`}
                aria-label={tr("Permissão da conexão")}
                value={draft.permission}
                options={(["read", "propose", "write"] as const).map((value) => ({ value, label: permissions[value].long }))}
                onValueChange={(permission) => onDraft({ ...draft, permission })}
              />
              <p
                className={
                  draft.permission === "write" ? "text-sm text-amber-700 dark:text-amber-400" : "text-sm text-muted-foreground"
                }
              >
                {permissions[draft.permission].description}
              </p>
            </div>
          )}
          {problem !== null && (
            <p role="alert" className="text-sm text-destructive">
              {targetProblemText(problem, tr)}
            </p>
          )}
        </div>
      )}

      <div className="flex flex-wrap gap-2">
        {group === "pending" && (
          <Button disabled={approve.isPending || problem !== null} onClick={save}>
            {approve.isPending ? tr("Aprovando…") : tr("Aprovar conexão")}
          </Button>
        )}
        {group === "expired" && <Button onClick={onNewKey}>{tr("Criar nova chave")}</Button>}
        {group === "active" && !editing && (
          <Button variant="outline" onClick={() => onEdit(true)}>
            {tr("Editar conexão")}
          </Button>
        )}
        {group === "active" && editing && (
          <>
            <Button disabled={approve.isPending || problem !== null} onClick={save}>
              {approve.isPending ? tr("Salvando…") : tr("Salvar alterações")}
            </Button>
            <Button
              variant="ghost"
              onClick={() => {
                onDraft(null);
                onEdit(false);
              }}
            >
              {tr("Cancelar")}
            </Button>
          </>
        )}
        {group !== "revoked" && (
          <Button variant="destructive" disabled={approve.isPending} onClick={() => setConfirmRevoke(true)}>
            {tr("Revogar conexão")}
          </Button>
        )}
      </div>
      <ConfirmDialog
        open={confirmRevoke}
        onOpenChange={(open) => {
          if (!revoke.isPending) setConfirmRevoke(open);
        }}
        title={tr("Revogar conexão")}
        description={tr(
          "O assistente {{value1}} perde o acesso na próxima chamada e eventuais propostas pendentes serão expiradas. Você pode aprovar uma nova conexão depois.",
          { value1: connection.clientName ?? connection.clientId },
        )}
        confirmLabel={tr("Revogar")}
        destructive
        busy={revoke.isPending}
        closeOnConfirm={false}
        onConfirm={doRevoke}
      />
    </li>
  );
}

const GROUP_TEXTS: Record<ConnectionGroup, { title: string; hint: string | null }> = {
  pending: { title: "Aguardando sua aprovação", hint: "Escolha o que este assistente pode acessar." },
  expired: {
    title: "Chaves expiradas",
    hint: "Essas chaves não funcionam mais. Crie uma nova chave para reconectar o aplicativo.",
  },
  active: { title: "Conexões ativas", hint: null },
  revoked: { title: "Revogadas", hint: "Estas conexões foram encerradas e não podem mais consultar ou alterar documentos." },
};

/** The documents of every workspace a connection names, for the titles of its summary. */
function useDocumentTitles(workspaceIds: readonly string[]) {
  const lists = useQueries({ queries: workspaceIds.map((id) => ({ ...documentsQuery(id), retry: false })) });
  return (workspaceId: string, documentId: string): string | null => {
    const at = workspaceIds.indexOf(workspaceId);
    const found = at < 0 ? undefined : lists[at]?.data?.find((d) => d.id === documentId);
    return found === undefined ? null : found.title || null;
  };
}

/** The assistant connections of the account: the connector, API keys, approval, targets and revocation. */
export function McpConnectionsPage() {
  const tr = useTranslate();
  const connections = useQuery(mcpConnectionsQuery());
  const workspaces = useQuery(workspacesQuery());
  const [editingId, setEditingId] = useState<string | null>(null);
  const [drafts, setDrafts] = useState<Record<string, Draft>>({});
  const [keyPanelOpen, setKeyPanelOpen] = useState(false);
  const [focusKeyPanel, setFocusKeyPanel] = useState(0);
  const keyHeading = useRef<HTMLHeadingElement>(null);
  const list = connections.data ?? [];
  const titled = useDocumentTitles([...new Set(list.flatMap((c) => c.targets.map((t) => t.workspaceId)))]);

  useEffect(() => {
    if (focusKeyPanel === 0) return;
    keyHeading.current?.scrollIntoView({ block: "start" });
    keyHeading.current?.focus();
  }, [focusKeyPanel]);

  const heading = <h2 className="text-lg font-semibold">{tr("Assistentes conectados")}</h2>;
  if (connections.isPending || workspaces.isPending) {
    return (
      <section className="grid gap-3" aria-busy="true">
        {heading}
        <span className="sr-only">{tr("Carregando conexões…")}</span>
        <div className="h-24 animate-pulse rounded-lg bg-muted" />
        <div className="h-24 animate-pulse rounded-lg bg-muted" />
      </section>
    );
  }
  const retry = () => {
    void connections.refetch();
    void workspaces.refetch();
  };
  if ((connections.isError && connections.data === undefined) || (workspaces.isError && workspaces.data === undefined)) {
    return (
      <section className="grid gap-3">
        {heading}
        <div role="alert" className="grid gap-2 rounded-lg border border-destructive/40 p-4">
          <p className="font-medium">{tr("Não foi possível carregar as conexões e seus espaços")}</p>
          <p className="text-sm text-muted-foreground">{apiErrorMessage(connections.error ?? workspaces.error)}</p>
          <div>
            <Button variant="outline" onClick={retry}>
              {tr("Tentar novamente")}
            </Button>
          </div>
        </div>
      </section>
    );
  }

  const groups = groupConnections(list, Date.now());
  const openNewKey = () => {
    setKeyPanelOpen(true);
    setFocusKeyPanel((n) => n + 1);
  };
  return (
    <section className="grid gap-4" data-mcp-connections="">
      <div>
        {heading}
        <p className="text-sm text-muted-foreground">{tr("Escolha o que seus assistentes podem acessar no Vindra.")}</p>
      </div>
      {(connections.isRefetchError || workspaces.isRefetchError) && (
        <div
          role="alert"
          className="flex flex-wrap items-center gap-2 rounded-md border border-amber-500/40 bg-amber-500/10 px-3 py-2 text-sm"
        >
          <span>{tr("Não foi possível atualizar a lista. Os dados exibidos podem estar desatualizados.")}</span>
          <Button size="xs" variant="outline" onClick={retry}>
            {tr("Tentar novamente")}
          </Button>
        </div>
      )}
      <ConnectorCard />
      <ApiKeyPanel ref={keyHeading} open={keyPanelOpen} onOpenChange={setKeyPanelOpen} />
      <div className="grid gap-3">
        <div className="flex flex-wrap items-start justify-between gap-2">
          <div>
            <h3 className="font-medium">{tr("Conexões")}</h3>
            <p className="text-sm text-muted-foreground">
              {tr(
                "Cada conexão pertence ao aplicativo que a pediu, não a um dispositivo: instalações do mesmo assistente compartilham a mesma autorização.",
              )}
            </p>
          </div>
          <Button variant="outline" size="sm" disabled={connections.isFetching} onClick={() => void connections.refetch()}>
            {tr("Atualizar conexões")}
          </Button>
        </div>
        {list.length === 0 && <p className="text-sm text-muted-foreground">{tr("Nenhuma conexão ainda")}</p>}
        {[...groups].map(([group, members]) =>
          members.length === 0 ? null : (
            <div key={group} className="grid gap-2" data-connection-group={group}>
              <div>
                <h4 className="text-sm font-semibold">{tr(GROUP_TEXTS[group].title)}</h4>
                {GROUP_TEXTS[group].hint !== null && (
                  <p className="text-xs text-muted-foreground">{tr(GROUP_TEXTS[group].hint ?? "")}</p>
                )}
              </div>
              <ul className="grid gap-2">
                {members.map((connection) => (
                  <ConnectionCard
                    key={connection.id}
                    connection={connection}
                    group={group}
                    workspaces={workspaces.data ?? []}
                    documentTitle={titled}
                    editing={editingId === connection.id}
                    onEdit={(on) => setEditingId(on ? connection.id : null)}
                    draft={drafts[connection.id] ?? draftOf(connection)}
                    onDraft={(draft) =>
                      setDrafts((current) => {
                        const { [connection.id]: _dropped, ...rest } = current;
                        return draft === null ? rest : { ...rest, [connection.id]: draft };
                      })
                    }
                    onNewKey={openNewKey}
                  />
                ))}
              </ul>
            </div>
          ),
        )}
      </div>
    </section>
  );
}
