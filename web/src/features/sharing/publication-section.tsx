import { useMutation, useQuery, useQueryClient } from "@tanstack/react-query";
import { CopyIcon, GlobeIcon } from "lucide-react";
import { useState } from "react";
import { apiErrorMessage } from "../../api/client/messages";
import type { DocumentMetadata } from "@vindra/contract";
import { documentPublicationQuery, publicationMutation } from "../../api/sharing";
import { useNotice } from "../../frame/notices/notice-provider";
import { LoadingLine } from "../../frame/placeholders";
import { useLocale, useTranslate } from "../../i18n/locale-context";
import { Badge } from "../../ui/badge";
import { Button } from "../../ui/button";
import { ConfirmDialog } from "../../ui/confirm-dialog";
import { copyText } from "../workspace";
import { publicationLink } from "./share-rules";

/** Publishing a page or board to the open web under a secret link, and taking it back. */
export function PublicationSection({
  workspaceId,
  document,
}: {
  workspaceId: string;
  document: Pick<DocumentMetadata, "id" | "kind">;
}) {
  const { t } = useLocale();
  const tr = useTranslate();
  const { notify } = useNotice();
  const client = useQueryClient();
  const state = useQuery(documentPublicationQuery(workspaceId, document.id));
  const publish = useMutation(publicationMutation(client, workspaceId, document.id, "publish"));
  const unpublish = useMutation(publicationMutation(client, workspaceId, document.id, "unpublish"));
  const [copying, setCopying] = useState(false);
  const [asking, setAsking] = useState(false);
  const title = tr("Publicar na web");
  const hint = tr("Qualquer pessoa com o link pode ler. Subpáginas, referências e anexos continuam privados.");

  if (state.isSuccess && !state.data.eligible) return null;
  const publication = state.data?.publication ?? null;

  const runPublish = async () => {
    try {
      await publish.mutateAsync();
      notify(tr("Documento publicado."), "success");
    } catch (error) {
      notify(apiErrorMessage(error, tr("Não foi possível publicar este documento.")));
    }
  };

  const runUnpublish = async () => {
    try {
      await unpublish.mutateAsync();
      setAsking(false);
      notify(tr("Documento despublicado."), "success");
    } catch (error) {
      setAsking(false);
      notify(apiErrorMessage(error, tr("Não foi possível despublicar este documento.")));
    }
  };

  const copy = async (link: string) => {
    setCopying(true);
    const copied = await copyText(link);
    setCopying(false);
    notify(
      copied ? tr("Link copiado.") : tr("Não foi possível copiar o link. Selecione e copie manualmente."),
      copied ? "success" : "error",
    );
  };

  return (
    <section
      aria-labelledby="share-publication-heading"
      data-publication={publication === null ? "none" : "published"}
      className="grid grid-cols-1 gap-2"
    >
      <h3 id="share-publication-heading" className="flex items-center gap-2 text-sm font-semibold">
        <GlobeIcon aria-hidden className="size-4" />
        {title}
        {publication !== null && <Badge variant="secondary">{tr("Publicado")}</Badge>}
      </h3>
      {state.isError ? (
        <div role="alert" className="grid justify-items-start gap-2 text-sm">
          <p className="text-destructive">{`${tr("Não foi possível verificar a publicação:")} ${apiErrorMessage(state.error)}`}</p>
          <Button variant="outline" size="sm" onClick={() => void state.refetch()}>
            {t("common.retry")}
          </Button>
        </div>
      ) : state.isPending ? (
        <LoadingLine label={tr("Verificando publicação…")} />
      ) : publication !== null ? (
        <>
          <p className="text-xs text-muted-foreground">{hint}</p>
          <div className="flex items-center gap-2">
            <code data-public-link="" className="min-w-0 flex-1 truncate rounded bg-muted px-2 py-1 text-xs">
              {publicationLink(publication.token)}
            </code>
            <Button size="sm" variant="outline" disabled={copying} onClick={() => void copy(publicationLink(publication.token))}>
              <CopyIcon />
              {t("common.copyLink")}
            </Button>
            <Button size="sm" variant="ghost" disabled={unpublish.isPending} onClick={() => setAsking(true)}>
              {tr("Despublicar")}
            </Button>
          </div>
        </>
      ) : (
        <>
          <p className="text-xs text-muted-foreground">{hint}</p>
          <div>
            <Button
              size="sm"
              variant="outline"
              disabled={publish.isPending || !state.data.canPublish}
              onClick={() => void runPublish()}
            >
              {document.kind === "board" ? tr("Publicar quadro") : tr("Publicar página")}
            </Button>
          </div>
        </>
      )}
      <ConfirmDialog
        open={asking}
        onOpenChange={(open) => !unpublish.isPending && setAsking(open)}
        title={tr("Despublicar")}
        description={tr("Despublicar este documento? O link deixará de funcionar imediatamente.")}
        confirmLabel={tr("Despublicar")}
        destructive
        busy={unpublish.isPending}
        closeOnConfirm={false}
        onConfirm={() => void runUnpublish()}
      />
    </section>
  );
}
