import { useQuery } from "@tanstack/react-query";
import { LayoutDashboardIcon, FileTextIcon } from "lucide-react";
import {
  apiRequest,
  documentBacklinksResultSchema,
  queryKeys,
  readPolicies,
  resources,
  useLocale,
  useTranslate,
  type DocumentMetadata,
} from "../../outside";

export interface BacklinkGroup {
  document: DocumentMetadata;
  anchors: string[];
}

/** Backlinks grouped by linking document, in order of first appearance, with their anchors. */
export function groupBacklinks(backlinks: readonly { document: DocumentMetadata; anchor: string | null }[]): BacklinkGroup[] {
  const groups = new Map<string, BacklinkGroup>();
  for (const { document, anchor } of backlinks) {
    const group = groups.get(document.id) ?? { document, anchors: [] };
    if (anchor) group.anchors.push(anchor);
    groups.set(document.id, group);
  }
  return [...groups.values()];
}

export const backlinksQuery = (workspaceId: string, documentId: string) => ({
  queryKey: queryKeys.documentBacklinks(workspaceId, documentId),
  queryFn: async ({ signal }: { signal: AbortSignal }) =>
    documentBacklinksResultSchema.parse(
      await apiRequest<unknown>(resources.documentBacklinks(workspaceId, documentId), { signal }),
    ).backlinks,
  ...readPolicies.documentBacklinks,
});

/** "Referenciado por": the pages that link here; nothing while loading, on error or when none do. */
export function Backlinks({
  workspaceId,
  documentId,
  open,
}: {
  workspaceId: string;
  documentId: string;
  open: (documentId: string, block?: string) => void;
}) {
  const tr = useTranslate();
  const { t } = useLocale();
  const backlinks = useQuery(backlinksQuery(workspaceId, documentId));
  if (!backlinks.isSuccess || backlinks.data.length === 0) return null;
  const groups = groupBacklinks(backlinks.data);
  return (
    <section data-backlinks="" aria-label={tr("Referenciado por")} className="mt-8 grid gap-2">
      <h2 className="text-sm font-semibold text-muted-foreground">
        {tr("Referenciado por")} <span className="font-normal">{groups.length}</span>
      </h2>
      <ul className="grid gap-1">
        {groups.map(({ document, anchors }) => (
          <li key={document.id}>
            <button
              type="button"
              className="flex w-full items-center gap-2 rounded-md px-2 py-1.5 text-left text-sm hover:bg-accent"
              onClick={() => open(document.id, document.kind === "page" ? anchors[0] : undefined)}
            >
              <span aria-hidden className="flex size-5 items-center justify-center">
                {document.icon ? (
                  document.icon
                ) : document.kind === "board" ? (
                  <LayoutDashboardIcon className="size-4" />
                ) : (
                  <FileTextIcon className="size-4" />
                )}
              </span>
              <span className="flex-1 truncate">{document.title || t("common.untitled")}</span>
              {anchors.length > 1 && (
                <span className="text-xs text-muted-foreground">
                  {anchors.length} {tr("referências")}
                </span>
              )}
            </button>
          </li>
        ))}
      </ul>
    </section>
  );
}
