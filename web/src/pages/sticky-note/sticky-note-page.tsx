import { useQuery } from "@tanstack/react-query";
import { useEffect } from "react";
import { roleCanEdit } from "@vindra/contract";
import { apiErrorMessage } from "../../api/client/messages";
import { documentsQuery, workspaceQuery } from "../../api/reads";
import { Splash } from "../../frame/placeholders";
import { useSessionStatus } from "../../frame/session/session-status";
import { pageContent } from "../../features/page";
import { useLocale } from "../../i18n/locale-context";
import { NoteEditorView } from "./note-shell";
import { keepsAsPlainText } from "./note-text";
import { isAccessRefusal, UnavailableView } from "./unavailable-view";
import type { StickyNoteAddress } from "./address";

const isAddressed = (address: StickyNoteAddress) => address.workspaceId !== "" && address.documentId !== "";

/** The workspace's document list and the note's document in it: a listed page that is not deleted. */
function useNoteDocument(address: StickyNoteAddress, signedIn: boolean) {
  const list = useQuery({ ...documentsQuery(address.workspaceId), enabled: signedIn && isAddressed(address) });
  const listed = list.data?.find((candidate) => candidate.id === address.documentId);
  const note = listed !== undefined && listed.deletedAt === null && listed.kind === "page" ? listed : undefined;
  return { list, note };
}

function NoteView({ address }: { address: StickyNoteAddress }) {
  const { t } = useLocale();
  const { workspaceId, documentId } = address;
  const addressed = isAddressed(address);
  const { list, note } = useNoteDocument(address, true);
  // A listing without the document's own permission leaves it to the role in the workspace.
  const byRole = note !== undefined && note.permission === undefined;
  const workspace = useQuery({ ...workspaceQuery(workspaceId), enabled: byRole });
  const content = useQuery({
    queryKey: ["desktop-sticky-content", workspaceId, documentId],
    queryFn: ({ signal }) => pageContent(note!).read(signal),
    enabled: note !== undefined,
    staleTime: Number.POSITIVE_INFINITY,
    retry: false,
  });

  if (!addressed || list.isError) return <UnavailableView message={t("desktop.stickyUnavailable")} />;
  if (list.isPending) return <Splash label={t("desktop.stickyLoading")} />;
  if (note === undefined) return <UnavailableView message={t("desktop.stickyUnavailable")} />;
  if (content.isError) {
    const message = isAccessRefusal(content.error, [401, 403, 404])
      ? t("desktop.stickyUnavailable")
      : apiErrorMessage(content.error, t("desktop.stickyLoadError"));
    return <UnavailableView message={message} />;
  }
  if (content.isPending || (byRole && workspace.isPending)) return <Splash label={t("desktop.stickyLoading")} />;
  const role = workspace.data?.role;
  const readOnly = byRole ? role === undefined || !roleCanEdit(role) : note.permission === "view";
  return (
    <NoteEditorView
      address={address}
      note={note}
      content={content.data}
      readOnly={readOnly}
      plain={keepsAsPlainText({ html: content.data.html, json: content.data.json })}
    />
  );
}

/** The sticky-note window's page: who is signed in decides between the note and the reason it is not shown. */
export function StickyNotePage({ address }: { address: StickyNoteAddress }) {
  const { t } = useLocale();
  const { isLoading, isAuthenticated, authHeadersReady } = useSessionStatus();
  const title = useNoteDocument(address, isAuthenticated && authHeadersReady).note?.title.trim() || t("desktop.stickyTitle");
  useEffect(() => {
    // The native window takes its title from the page's.
    document.title = title;
  }, [title]);
  if (isLoading || (isAuthenticated && !authHeadersReady)) return <Splash label={t("desktop.stickyLoading")} />;
  if (!isAuthenticated) return <UnavailableView message={t("desktop.stickySignIn")} />;
  return <NoteView address={address} />;
}
