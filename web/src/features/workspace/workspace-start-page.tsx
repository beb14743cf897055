import { useQuery } from "@tanstack/react-query";
import { Link, useNavigate, useParams } from "@tanstack/react-router";
import { FileTextIcon, LayoutDashboardIcon, TableIcon } from "lucide-react";
import { useEffect } from "react";
import { roleCanEdit } from "@vindra/contract";
import { apiErrorMessage } from "../../api/client/messages";
import { documentsQuery, workspaceQuery } from "../../api/reads";
import { DocumentSkeleton } from "../../frame/placeholders";
import { useTranslate } from "../../i18n/locale-context";
import { Button } from "../../ui/button";
import { readLastDocument } from "./memory";
import { ErrorBlock, Eyebrow } from "./parts";
import { useCreateDocument } from "./use-create-document";
import { startDocumentId } from "./workspace-rules";

/** The workspace's index: straight into its last or latest document, or a welcome when it has none. */
export function WorkspaceStartPage() {
  const tr = useTranslate();
  const navigate = useNavigate();
  const workspaceId = useParams({ strict: false }).workspaceId ?? "";
  const workspace = useQuery(workspaceQuery(workspaceId)).data;
  const documents = useQuery(documentsQuery(workspaceId));
  const target = documents.isSuccess ? startDocumentId(documents.data, readLastDocument(workspaceId)) : null;
  const { create, creating } = useCreateDocument(workspaceId, { remember: true });

  useEffect(() => {
    if (target !== null)
      void navigate({ to: "/w/$workspaceId/d/$documentId", params: { workspaceId, documentId: target }, replace: true });
  }, [navigate, target, workspaceId]);

  if (documents.isError) {
    return (
      <div className="mx-auto max-w-xl p-8">
        <ErrorBlock
          title={tr("Não foi possível carregar os documentos")}
          detail={apiErrorMessage(documents.error)}
          onRetry={() => void documents.refetch()}
        />
      </div>
    );
  }
  if (documents.isPending || target !== null) return <DocumentSkeleton label={tr("Abrindo seu espaço…")} />;

  const actions = [
    { kind: "page" as const, label: tr("Criar uma página"), Icon: FileTextIcon },
    { kind: "board" as const, label: tr("Criar um quadro"), Icon: LayoutDashboardIcon },
    { kind: "collection" as const, label: tr("Criar uma coleção"), Icon: TableIcon },
  ];
  return (
    <section data-workspace-welcome="" className="mx-auto grid max-w-xl gap-4 px-6 py-16">
      <Eyebrow>{tr("SEU ESPAÇO ESTÁ PRONTO")}</Eyebrow>
      <h1 className="text-2xl font-semibold tracking-tight">{tr("Comece pela primeira página.")}</h1>
      <p className="text-muted-foreground">
        {tr("Escreva, planeje ou conecte ideias em um quadro. A visão geral do espaço continua disponível quando você precisar.")}
      </p>
      {workspace !== undefined && roleCanEdit(workspace.role) ? (
        <div className="flex flex-wrap gap-2">
          {actions.map(({ kind, label, Icon }) => (
            <Button
              key={kind}
              variant={kind === "page" ? "default" : "outline"}
              disabled={creating !== null}
              onClick={() => void create(kind)}
            >
              <Icon />
              {label}
            </Button>
          ))}
        </div>
      ) : (
        <p className="text-sm text-muted-foreground">
          {tr("Você tem acesso somente leitura. Peça a um editor para criar o primeiro documento.")}
        </p>
      )}
      <Link
        to="/w/$workspaceId/overview"
        params={{ workspaceId }}
        className="text-sm font-medium text-primary underline-offset-4 hover:underline"
      >
        {tr("Ver visão geral do espaço")}
      </Link>
    </section>
  );
}
