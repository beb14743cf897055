import { useQuery } from "@tanstack/react-query";
import { Link, useNavigate, useParams } from "@tanstack/react-router";
import { ArrowRightIcon, FileTextIcon, LayoutDashboardIcon, TableIcon } from "lucide-react";
import type { MouseEvent } from "react";
import { apiErrorMessage } from "../../api/client/messages";
import { roleCanEdit, type DocumentMetadata } from "@vindra/contract";
import { documentsQuery, membersQuery, workspaceQuery } from "../../api/reads";
import { LoadingLine, WorkspaceOverviewSkeleton } from "../../frame/placeholders";
import { dispatchWindowEvent } from "../../frame/window-events";
import { useLocale, useTranslate } from "../../i18n/locale-context";
import { Button } from "../../ui/button";
import type { ContextMenuEntry } from "../../ui/context-menu/entries";
import { useContextMenu } from "../../ui/context-menu/context-menu-service";
import { DocumentIcon } from "../documents";
import { ErrorBlock, Eyebrow, RoleBadge } from "./parts";
import { useCreateDocument } from "./use-create-document";
import { countByKind, isOwnWorkspace, recentDocuments } from "./workspace-rules";

const RECENT_COUNT = 6;

/** The workspace at a glance: who owns it, how much it holds, and the documents changed last. */
export function WorkspaceHomePage() {
  const { t, formatNumber } = useLocale();
  const tr = useTranslate();
  const workspaceId = useParams({ strict: false }).workspaceId ?? "";
  const workspace = useQuery(workspaceQuery(workspaceId)).data;
  const guest = workspace?.access === "guest";
  const documents = useQuery(documentsQuery(workspaceId));
  const members = useQuery({ ...membersQuery(workspaceId), enabled: workspace !== undefined && !guest });
  const { create, creating } = useCreateDocument(workspaceId, { remember: false });

  if (workspace === undefined) return <WorkspaceOverviewSkeleton label={tr("Carregando espaço…")} />;
  const canEdit = roleCanEdit(workspace.role);

  const owner = workspace.ownerDisplayName.trim();
  const counts = documents.isSuccess ? countByKind(documents.data) : null;
  const amount = (value: number | undefined, one: string, many: string) =>
    value === undefined ? { value: "—", word: "" } : { value: formatNumber(value), word: value === 1 ? tr(one) : tr(many) };
  const summary = [
    { id: "pages", ...amount(counts?.page, "página", "páginas") },
    { id: "boards", ...amount(counts?.board, "quadro", "quadros") },
    { id: "collections", ...amount(counts?.collection, "coleção", "coleções") },
    guest
      ? { id: "members", value: tr("Convidado"), word: "" }
      : { id: "members", ...amount(members.isSuccess ? members.data.length : undefined, "membro", "membros") },
  ];
  const createButtons = [
    { kind: "page" as const, label: t("nav.newPage"), Icon: FileTextIcon },
    { kind: "board" as const, label: t("nav.newBoard"), Icon: LayoutDashboardIcon },
  ];

  return (
    <div data-workspace-home="" className="mx-auto grid max-w-4xl gap-8 px-6 py-10">
      <header className="grid gap-2">
        <div className="flex flex-wrap items-center gap-3">
          <h1 className="text-2xl font-semibold tracking-tight">{workspace.name}</h1>
          <RoleBadge role={workspace.role} guest={guest} ownerLook={isOwnWorkspace(workspace)} />
        </div>
        {owner !== "" && (
          <p className="text-sm text-muted-foreground">
            {isOwnWorkspace(workspace) ? tr("Você é o dono") : tr("Dono: {{value1}}", { value1: owner })}
          </p>
        )}
      </header>
      <ul aria-label={tr("Resumo do espaço")} className="grid grid-cols-2 gap-3 sm:grid-cols-4">
        {summary.map((item) => (
          <li key={item.id} data-summary={item.id} className="flex items-baseline gap-1.5 rounded-lg border p-4">
            <span className="text-xl font-semibold">{item.value}</span>
            <span className="text-sm text-muted-foreground">{item.word}</span>
          </li>
        ))}
      </ul>
      {documents.isError ? (
        <ErrorBlock
          title={tr("Não foi possível carregar os documentos")}
          detail={apiErrorMessage(documents.error)}
          onRetry={() => void documents.refetch()}
        />
      ) : documents.isPending ? (
        <LoadingLine label={t("common.loading")} />
      ) : documents.data.length === 0 ? (
        <section className="grid justify-items-start gap-3 rounded-xl border border-dashed p-8">
          <Eyebrow>{tr("VINDRA")}</Eyebrow>
          <p className="text-lg font-medium">{t("workspace.emptyDocs")}</p>
          <div className="flex gap-2">
            {createButtons.map(({ kind, label, Icon }) => (
              <Button key={kind} variant="outline" disabled={!canEdit || creating !== null} onClick={() => void create(kind)}>
                <Icon />
                {label}
              </Button>
            ))}
          </div>
        </section>
      ) : (
        <section aria-labelledby="recent-heading" className="grid gap-3">
          <h2 id="recent-heading" className="text-lg font-semibold">
            {t("nav.recents")}
          </h2>
          <ul className="grid gap-1">
            {recentDocuments(documents.data, RECENT_COUNT).map((document) => (
              <RecentRow key={document.id} workspaceId={workspaceId} document={document} canEdit={canEdit} />
            ))}
          </ul>
          {canEdit && (
            <div className="flex flex-wrap gap-2">
              {[...createButtons, { kind: "collection" as const, label: t("nav.newCollection"), Icon: TableIcon }].map(
                ({ kind, label, Icon }) => (
                  <Button key={kind} variant="outline" size="sm" disabled={creating !== null} onClick={() => void create(kind)}>
                    <Icon />
                    {label}
                  </Button>
                ),
              )}
            </div>
          )}
        </section>
      )}
    </div>
  );
}

function RecentRow({ workspaceId, document, canEdit }: { workspaceId: string; document: DocumentMetadata; canEdit: boolean }) {
  const { t, formatDateTime } = useLocale();
  const navigate = useNavigate();
  const menu = useContextMenu();
  const open = () => void navigate({ to: "/w/$workspaceId/d/$documentId", params: { workspaceId, documentId: document.id } });
  const raise =
    (name: Parameters<typeof dispatchWindowEvent>[0], detail: unknown = { documentId: document.id }) =>
    () =>
      dispatchWindowEvent(name, detail);

  const onContextMenu = (event: MouseEvent) => {
    const items: ContextMenuEntry[] = [
      { type: "item", id: "open-recent", label: t("common.open"), onSelect: open },
      { type: "item", id: "copy-recent-link", label: t("common.copyLink"), onSelect: raise("vindra:copy-document-link") },
    ];
    if (canEdit && document.permission !== "view") {
      const inside = (kind: "page" | "board" | "collection") => raise("vindra:create-document", { kind, parentId: document.id });
      items.push(
        { type: "separator", id: "recent-separator-create" },
        {
          type: "submenu",
          id: "recent-create-inside",
          label: t("contextMenu.createInside"),
          items: [
            { type: "item", id: "recent-new-page", label: t("nav.newPage"), onSelect: inside("page") },
            { type: "item", id: "recent-new-board", label: t("nav.newBoard"), onSelect: inside("board") },
            { type: "item", id: "recent-new-collection", label: t("nav.newCollection"), onSelect: inside("collection") },
          ],
        },
        { type: "separator", id: "recent-separator-actions" },
        ...(document.kind === "collection"
          ? []
          : [
              {
                type: "item" as const,
                id: "recent-duplicate",
                label: t("common.duplicate"),
                onSelect: raise("vindra:duplicate-document"),
              },
            ]),
        { type: "item", id: "recent-share", label: t("common.share"), onSelect: raise("vindra:share-document") },
        { type: "item", id: "recent-move", label: t("contextMenu.moveTo"), onSelect: raise("vindra:move-document") },
        { type: "separator", id: "recent-separator-remove" },
        {
          type: "item",
          id: "recent-remove",
          label: t("contextMenu.moveToTrash"),
          destructive: true,
          onSelect: raise("vindra:remove-document"),
        },
      );
    }
    menu.openContextMenu(event, { ariaLabel: t("contextMenu.documentActions"), items });
  };

  return (
    <li onContextMenu={onContextMenu}>
      <Link
        to="/w/$workspaceId/d/$documentId"
        params={{ workspaceId, documentId: document.id }}
        data-recent-document={document.id}
        className="flex items-center gap-3 rounded-md px-3 py-2 text-sm outline-none hover:bg-accent focus-visible:ring-2 focus-visible:ring-ring/60"
      >
        <DocumentIcon kind={document.kind} icon={document.icon} />
        <span className="min-w-0 flex-1 truncate font-medium">{document.title || t("common.untitled")}</span>
        <span className="text-xs text-muted-foreground">
          {formatDateTime(document.updatedAt, { dateStyle: "medium", timeStyle: "short" })}
        </span>
        <ArrowRightIcon aria-hidden className="size-3.5 text-muted-foreground" />
      </Link>
    </li>
  );
}
