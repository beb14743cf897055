import { useQuery, useQueryClient } from "@tanstack/react-query";
import { Link, useParams } from "@tanstack/react-router";
import type { PublicDocument } from "@vindra/contract";
import { FileTextIcon, LayoutDashboardIcon } from "lucide-react";
import { lazy, Suspense, useEffect, type ReactNode } from "react";
import { isApiRequestError } from "../../api/client/error";
import { Logo } from "../../frame/brand/logo";
import { DocumentSkeleton, LoadingLine } from "../../frame/placeholders";
import { useLocale, useTranslate } from "../../i18n/locale-context";
import { Badge } from "../../ui/badge";
import { Button } from "../../ui/button";
import { forgetPublishedContent, publicDocumentQuery } from "./public-reads";
import { PublishedPageBody } from "./published-page-body";

// The board's canvas is the heavy part: a page's reader never loads it.
const PublishedBoardBody = lazy(() => import("./published-board-body"));

const BOARD_WIDTH = 1440;
const PAGE_WIDTH = 980;

/** While the screen shows, no request and no link of it tells another site the address that holds the token. */
function useNoReferrer(): void {
  useEffect(() => {
    const meta = document.createElement("meta");
    meta.name = "referrer";
    meta.content = "no-referrer";
    document.head.append(meta);
    return () => meta.remove();
  }, []);
}

function useWindowTitle(title: string | null): void {
  useEffect(() => {
    if (title === null) return;
    const before = document.title;
    document.title = `${title} · Vindra`;
    return () => {
      document.title = before;
    };
  }, [title]);
}

function Message({ title, body, children }: { title: string; body: string; children: ReactNode }) {
  return (
    <main role="alert" className="flex min-h-screen flex-col items-center justify-center gap-3 p-8 text-center">
      <Logo alt="" className="size-10" />
      <h1 className="text-xl font-semibold">{title}</h1>
      <p className="max-w-md text-sm text-muted-foreground">{body}</p>
      {children}
    </main>
  );
}

/** A published page or board, read-only, for anyone with its link; no session is asked for or used. */
export function PublishedDocumentScreen() {
  const tr = useTranslate();
  const token = useParams({ strict: false }).token ?? "";
  const client = useQueryClient();
  const read = useQuery(publicDocumentQuery(token));
  const gone = isApiRequestError(read.error) && read.error.status === 404;
  useNoReferrer();
  useWindowTitle(read.data ? read.data.title.trim() || tr("Sem título") : null);
  useEffect(() => {
    if (gone) forgetPublishedContent(client, token);
  }, [gone, client, token]);

  if (read.isPending) return <DocumentSkeleton label={tr("Abrindo documento público…")} />;
  if (gone) {
    return (
      <Message
        title={tr("Este link não está disponível")}
        body={tr("O documento pode ter sido despublicado, removido ou o link está incorreto.")}
      >
        <Button asChild variant="outline">
          <Link to="/">{tr("Ir para o Vindra")}</Link>
        </Button>
      </Message>
    );
  }
  if (read.isError) {
    return (
      <Message title={tr("Não foi possível abrir este documento")} body={tr("Verifique sua conexão e tente novamente.")}>
        <Button variant="outline" onClick={() => void read.refetch()}>
          {tr("Tentar novamente")}
        </Button>
      </Message>
    );
  }
  return <PublishedDocument token={token} document={read.data} />;
}

function PublishedDocument({ token, document }: { token: string; document: PublicDocument }) {
  const tr = useTranslate();
  const { formatDate } = useLocale();
  const isBoard = document.kind === "board";
  const title = document.title.trim() || tr("Sem título");
  const published = tr("Publicado em {{value1}}", { value1: formatDate(document.publishedAt, { dateStyle: "medium" }) });
  const updated = document.updatedAt
    ? ` · ${tr("Atualizado em {{value1}}", { value1: formatDate(document.updatedAt, { dateStyle: "medium" }) })}`
    : "";
  const Symbol = isBoard ? LayoutDashboardIcon : FileTextIcon;
  return (
    <div className="min-h-screen bg-background">
      <header className="flex items-center gap-3 border-b px-6 py-3">
        <Link to="/" aria-label="Vindra" className="rounded-md">
          <Logo alt="" className="size-7" />
        </Link>
        <Badge variant="secondary">{isBoard ? tr("Quadro público") : tr("Página pública")}</Badge>
      </header>
      <article
        data-page-width={document.pageWidth}
        className="mx-auto flex w-full flex-col gap-6 px-6 py-8"
        style={{ maxWidth: isBoard ? BOARD_WIDTH : PAGE_WIDTH }}
      >
        <div className="flex items-start gap-3">
          <span className="text-3xl leading-none" aria-hidden>
            {document.icon ? document.icon : <Symbol className="size-8 text-muted-foreground" />}
          </span>
          <div className="flex min-w-0 flex-col gap-1">
            <h1 className="text-3xl font-semibold tracking-tight break-words">{title}</h1>
            <p className="text-sm text-muted-foreground">
              {published}
              {updated}
            </p>
          </div>
        </div>
        {isBoard ? (
          <Suspense fallback={<LoadingLine label={tr("Abrindo quadro…")} />}>
            <PublishedBoardBody token={token} title={title} />
          </Suspense>
        ) : (
          <PublishedPageBody token={token} title={document.title} />
        )}
      </article>
      <footer className="flex flex-col items-center gap-1 border-t px-6 py-6 text-sm text-muted-foreground">
        <span>{tr("Publicado com Vindra")}</span>
        <Link to="/" className="font-medium text-primary hover:underline">
          {tr("Criar meu espaço")}
        </Link>
      </footer>
    </div>
  );
}
