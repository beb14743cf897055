import { useQuery } from "@tanstack/react-query";
import { useNavigate, useParams } from "@tanstack/react-router";
import {
  FilePlusIcon,
  HistoryIcon,
  LayoutDashboardIcon,
  LayoutTemplateIcon,
  LinkIcon,
  SettingsIcon,
  Share2Icon,
  SunMoonIcon,
  TableIcon,
} from "lucide-react";
import { roleCanEdit } from "@vindra/contract";
import { workspaceQuery } from "../../api/reads";
import { useTheme } from "../../frame/theme/theme-provider";
import { dispatchWindowEvent } from "../../frame/window-events";
import { useTranslate } from "../../i18n/locale-context";
import { workspaceSlots, type SearchPaletteProps } from "../workspace";
import type { QuickAction } from "./quick-actions";
import { SearchPaletteDialog } from "./search-palette-dialog";

/**
 * The quick actions of the workspace shell, in their fixed order, each only while it applies. They act through
 * the shell's window command events and routes; an action whose dialog the shell does not host is not offered.
 */
function useWorkspaceQuickActions(
  workspaceId: string,
  documents: SearchPaletteProps["documents"],
  openTemplates: SearchPaletteProps["openTemplates"],
): QuickAction[] {
  const tr = useTranslate();
  const navigate = useNavigate();
  const { resolvedTheme, setTheme } = useTheme();
  const workspace = useQuery(workspaceQuery(workspaceId)).data;
  const documentId = useParams({ strict: false }).documentId;
  const onScreen = documentId === undefined ? undefined : documents.find((document) => document.id === documentId);
  const canEdit = workspace !== undefined && roleCanEdit(workspace.role);
  const guest = workspace?.access === "guest";

  const actions: QuickAction[] = [];
  if (canEdit) {
    actions.push(
      {
        id: "new-page",
        label: tr("Nova página"),
        description: tr("Criar uma página na raiz do espaço."),
        keywords: ["criar", "nova", "pagina", "page", tr("documento")],
        icon: <FilePlusIcon />,
        run: () => dispatchWindowEvent("vindra:create-document", { kind: "page" }),
      },
      {
        id: "new-board",
        label: tr("Novo quadro"),
        description: tr("Criar um quadro na raiz do espaço."),
        keywords: ["criar", "novo", tr("quadro"), "board", "canvas", "kanban"],
        icon: <LayoutDashboardIcon />,
        run: () => dispatchWindowEvent("vindra:create-document", { kind: "board" }),
      },
      {
        id: "new-collection",
        label: tr("Nova coleção"),
        description: tr("Criar uma coleção de registros na raiz do espaço."),
        keywords: ["criar", "nova", "colecao", "collection", "tabela", "banco", "registros"],
        icon: <TableIcon />,
        run: () => dispatchWindowEvent("vindra:create-document", { kind: "collection" }),
      },
    );
  }
  if (canEdit && openTemplates !== undefined) {
    actions.push({
      id: "new-from-template",
      label: tr("Página com modelo"),
      description: tr("Começar a partir de um modelo."),
      keywords: ["modelo", "template", "reuniao", "projeto", "retrospectiva", "decisao"],
      icon: <LayoutTemplateIcon />,
      run: () => openTemplates("shared"),
    });
  }
  if (workspace !== undefined && !guest) {
    actions.push({
      id: "open-settings",
      label: tr("Configurações do espaço"),
      description: tr("Pessoas, convites e lixeira do espaço."),
      keywords: ["configuracoes", "settings", "pessoas", tr("membros"), "lixeira"],
      icon: <SettingsIcon />,
      run: () => void navigate({ to: "/w/$workspaceId/settings", params: { workspaceId }, search: { tab: "overview" } }),
    });
  }
  actions.push({
    id: "toggle-theme",
    label: tr("Alternar tema"),
    description: tr("Alternar entre claro e escuro."),
    keywords: ["tema", "claro", "escuro", "dark", "light", "aparencia", "alternar"],
    icon: <SunMoonIcon />,
    run: () => setTheme(resolvedTheme === "light" ? "dark" : "light"),
  });
  if (onScreen !== undefined) {
    actions.push({
      id: "copy-current-link",
      label: tr("Copiar link do documento"),
      description: tr("Copiar o endereço deste documento."),
      keywords: ["copiar", "link", "url", "endereco", tr("documento")],
      icon: <LinkIcon />,
      run: () => dispatchWindowEvent("vindra:copy-document-link", { documentId: onScreen.id }),
    });
  }
  if (onScreen !== undefined && onScreen.kind === "page" && workspaceSlots.historyDialog !== undefined) {
    actions.push({
      id: "open-current-history",
      label: tr("Abrir histórico da página"),
      description: tr("Ver e restaurar versões anteriores."),
      keywords: ["historico", "versoes", "revisoes", "restaurar", "desfazer"],
      icon: <HistoryIcon />,
      run: () => dispatchWindowEvent("vindra:open-page-history", { documentId: onScreen.id }),
    });
  }
  if (canEdit && onScreen !== undefined && onScreen.permission !== "view" && workspaceSlots.shareDialog !== undefined) {
    actions.push({
      id: "share-current-document",
      label: tr("Compartilhar documento"),
      description: tr("Convidar pessoas e ajustar o acesso."),
      keywords: ["compartilhar", "share", "acesso", "convidar", "permissoes"],
      icon: <Share2Icon />,
      run: () => dispatchWindowEvent("vindra:share-document", { documentId: onScreen.id }),
    });
  }
  return actions;
}

/** The palette as the workspace shell hosts it: open while mounted, closed by telling the shell. */
export function WorkspaceSearchPalette({ workspaceId, documents, initialQuery, openTemplates, onClose }: SearchPaletteProps) {
  const quickActions = useWorkspaceQuickActions(workspaceId, documents, openTemplates);
  return (
    <SearchPaletteDialog
      workspaceId={workspaceId}
      docs={documents}
      open
      onOpenChange={(open) => {
        if (!open) onClose();
      }}
      initialQuery={initialQuery}
      quickActions={quickActions}
    />
  );
}
