import { useMutation, useQueryClient, type UseMutationOptions } from "@tanstack/react-query";
import { Link, useNavigate } from "@tanstack/react-router";
import {
  CheckCircle2Icon,
  FileTextIcon,
  LayoutDashboardIcon,
  LogInIcon,
  MailIcon,
  TableIcon,
  TriangleAlertIcon,
} from "lucide-react";
import { useEffect, useRef, useState, type ReactNode, type Ref } from "react";
import type { DocumentKind, DocumentMetadata, WorkspaceSummary } from "@vindra/contract";
import { acceptDocumentInviteMutation, acceptWorkspaceInviteMutation } from "../../../api/members";
import { useSessionStatus } from "../../../frame/session/session-status";
import { useLocale, useTranslate } from "../../../i18n/locale-context";
import { Button } from "../../../ui/button";
import { InvitationPanel } from "./invitation-panel";
import { invitationFailure, invitationReturnTo, readInvitationToken, type InvitationPath } from "./invitation-rules";

/**
 * The invitation's token, read once from the address when the page opens and then taken out of it, so that
 * it stays in memory only: not in the history, a bookmark or a copied address.
 */
function useInvitationToken(path: InvitationPath): string | null {
  const [token] = useState(() => (typeof window === "undefined" ? null : readInvitationToken(window.location.search)));
  const navigate = useNavigate();
  useEffect(() => {
    if (new URLSearchParams(window.location.search).has("token")) void navigate({ to: path, search: {}, replace: true });
  }, [navigate, path]);
  return token;
}

interface AcceptanceTexts {
  eyebrow: string;
  signInEyebrow: string;
  signInTitle: string;
  signInBody: string;
  acceptingBody: string;
}

interface AcceptanceProps<Answer> {
  path: InvitationPath;
  texts: AcceptanceTexts;
  mutation: UseMutationOptions<Answer, Error, string>;
  success: (answer: Answer, heading: Ref<HTMLHeadingElement>) => ReactNode;
}

/** One invitation page: session, token, a single automatic acceptance per page load, and its outcome. */
function InvitationAcceptance<Answer>({ path, texts, mutation: options, success }: AcceptanceProps<Answer>) {
  const { t } = useLocale();
  const tr = useTranslate();
  const session = useSessionStatus();
  const token = useInvitationToken(path);
  const accept = useMutation(options);
  const { mutate } = accept;
  const started = useRef(false);
  const heading = useRef<HTMLHeadingElement>(null);
  const ready = token !== null && session.isAuthenticated && session.authHeadersReady;

  useEffect(() => {
    if (!ready || started.current) return;
    started.current = true;
    mutate(token);
  }, [mutate, ready, token]);

  useEffect(() => {
    if (accept.isError || accept.isSuccess) heading.current?.focus();
  }, [accept.isError, accept.isSuccess]);

  const home = (primary: boolean) => (
    <Button key="home" variant={primary ? "default" : "outline"} asChild>
      <Link to="/">{tr("Meus espaços")}</Link>
    </Button>
  );
  const signIn = (label: string) => (
    <Button key="sign-in" asChild>
      <Link to="/login" search={{ returnTo: invitationReturnTo(path, token) }}>
        <LogInIcon />
        {label}
      </Link>
    </Button>
  );

  if (session.isLoading) {
    return (
      <InvitationPanel
        icon={<MailIcon />}
        eyebrow={texts.eyebrow}
        title={tr("Verificando sua sessão…")}
        description={tr("Confirmando se você já está autenticado para aceitar o convite.")}
        tone="neutral"
        role="status"
        busy
      />
    );
  }
  if (token === null) {
    return (
      <InvitationPanel
        icon={<TriangleAlertIcon />}
        eyebrow={texts.eyebrow}
        title={tr("Convite inválido")}
        description={tr(
          "Este link não contém o token do convite. Abra o link completo que você recebeu ou peça um novo a quem convidou.",
        )}
        actions={
          session.isAuthenticated ? (
            home(true)
          ) : (
            <Button asChild>
              <Link to="/login">{t("auth.signIn")}</Link>
            </Button>
          )
        }
        tone="error"
        role="alert"
      />
    );
  }
  if (!session.isAuthenticated) {
    return (
      <InvitationPanel
        icon={<MailIcon />}
        eyebrow={texts.signInEyebrow}
        title={texts.signInTitle}
        description={texts.signInBody}
        actions={signIn(tr("Entrar para aceitar"))}
        tone="neutral"
        role="status"
      />
    );
  }
  if (!session.authHeadersReady) {
    return (
      <InvitationPanel
        icon={<MailIcon />}
        eyebrow={texts.eyebrow}
        title={tr("Preparando seu acesso…")}
        description={tr("Aguardando suas credenciais para aceitar o convite.")}
        tone="neutral"
        role="status"
        busy
      />
    );
  }
  if (accept.isError) {
    const failure = invitationFailure(accept.error);
    const actions = [
      ...(failure.retry
        ? [
            <Button key="retry" onClick={() => accept.mutate(token)}>
              {t("common.retry")}
            </Button>,
          ]
        : []),
      ...(failure.kind === "session" ? [signIn(tr("Entrar novamente"))] : []),
    ];
    return (
      <InvitationPanel
        ref={heading}
        icon={<TriangleAlertIcon />}
        eyebrow={texts.eyebrow}
        title={tr(failure.title)}
        description={tr(failure.message)}
        actions={[...actions, home(actions.length === 0)]}
        tone="error"
        role="alert"
      />
    );
  }
  if (accept.isSuccess) return <>{success(accept.data, heading)}</>;
  return (
    <InvitationPanel
      icon={<MailIcon />}
      eyebrow={texts.eyebrow}
      title={tr("Aceitando convite…")}
      description={texts.acceptingBody}
      tone="neutral"
      role="status"
      busy
    />
  );
}

/** "/invite?token=": joining a whole workspace. */
export function InviteAcceptPage() {
  const tr = useTranslate();
  const client = useQueryClient();
  return (
    <InvitationAcceptance<WorkspaceSummary>
      path="/invite"
      texts={{
        eyebrow: tr("CONVITE"),
        signInEyebrow: tr("CONVITE PARA O VINDRA"),
        signInTitle: tr("Entre para aceitar o convite"),
        signInBody: tr(
          "Use sua conta Kelbor. Depois do login, você volta para este convite automaticamente para concluir o aceite.",
        ),
        acceptingBody: tr("Estamos vinculando seu acesso ao espaço. Não feche esta aba."),
      }}
      mutation={acceptWorkspaceInviteMutation(client)}
      success={(workspace, heading) => (
        <InvitationPanel
          ref={heading}
          icon={<CheckCircle2Icon />}
          eyebrow={tr("CONVITE ACEITO")}
          title={tr("Convite aceito")}
          description={
            <>
              {tr("Seu acesso a")} <strong className="text-foreground">{workspace.name}</strong>{" "}
              {tr("está ativo. O espaço já aparece em Meus espaços.")}
            </>
          }
          actions={
            <>
              <Button asChild>
                <Link to="/w/$workspaceId" params={{ workspaceId: workspace.id }}>
                  {tr("Abrir espaço")}
                </Link>
              </Button>
              <Button variant="outline" asChild>
                <Link to="/">{tr("Meus espaços")}</Link>
              </Button>
            </>
          }
          note={tr("Este link não precisa ser aberto novamente.")}
          tone="success"
          role="status"
        />
      )}
    />
  );
}

const KIND_ICONS: Record<DocumentKind, typeof FileTextIcon> = {
  page: FileTextIcon,
  board: LayoutDashboardIcon,
  collection: TableIcon,
};
const OPEN_LABELS: Record<DocumentKind, string> = { page: "Abrir página", board: "Abrir quadro", collection: "Abrir coleção" };

/** "/invite/document?token=": access to one document and its subpages. */
export function DocumentInviteAcceptPage() {
  const { t } = useLocale();
  const tr = useTranslate();
  const client = useQueryClient();
  return (
    <InvitationAcceptance<{ workspace: WorkspaceSummary; document: DocumentMetadata }>
      path="/invite/document"
      texts={{
        eyebrow: tr("CONVITE DE PÁGINA"),
        signInEyebrow: tr("CONVITE DE PÁGINA"),
        signInTitle: tr("Entre para abrir o documento compartilhado"),
        signInBody: tr(
          "Use sua conta Kelbor. Depois do login, você volta para este convite e recebe acesso ao documento e às subpáginas dele, sem entrar no workspace.",
        ),
        acceptingBody: tr("Estamos liberando o acesso ao documento. Não feche esta aba."),
      }}
      mutation={acceptDocumentInviteMutation(client)}
      success={({ workspace, document }, heading) => {
        const Icon = KIND_ICONS[document.kind];
        return (
          <InvitationPanel
            ref={heading}
            icon={<Icon />}
            eyebrow={tr("ACESSO LIBERADO")}
            title={tr("Convite aceito")}
            description={
              <>
                {tr("Você agora pode abrir")}{" "}
                <strong className="text-foreground">{document.title || t("common.untitled")}</strong> {tr("em")}{" "}
                <strong className="text-foreground">{workspace.name}</strong>.
              </>
            }
            actions={
              <>
                <Button asChild>
                  <Link to="/w/$workspaceId/d/$documentId" params={{ workspaceId: workspace.id, documentId: document.id }}>
                    {tr(OPEN_LABELS[document.kind])}
                  </Link>
                </Button>
                <Button variant="outline" asChild>
                  <Link to="/">{tr("Meus espaços")}</Link>
                </Button>
              </>
            }
            note={tr(
              "O acesso vale para este documento e as subpáginas dele. O espaço aparece em Meus espaços, mas você só verá os documentos liberados para você.",
            )}
            tone="success"
            role="status"
          />
        );
      }}
    />
  );
}
