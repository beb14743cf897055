import { useQuery } from "@tanstack/react-query";
import { Link, useNavigate, useParams, useSearch } from "@tanstack/react-router";
import { ArrowLeftIcon } from "lucide-react";
import { useEffect, type ReactNode } from "react";
import { workspacesQuery } from "../../api/reads";
import { Splash } from "../../frame/placeholders";
import { supportMailbox } from "../../frame/support-mailbox";
import { useLocale, useTranslate } from "../../i18n/locale-context";
import { AccountSettings, DataTabContent, GeneralTabContent } from "./account-settings";
import { parseAccountSettingsSearch, PROPOSALS_SECTION_ID, type AccountTab } from "./account-tabs";

const BACK_LINK = "flex w-fit items-center gap-1 text-sm text-muted-foreground hover:text-foreground";

function BackContent({ children }: { children: ReactNode }) {
  return (
    <>
      <ArrowLeftIcon className="size-4" />
      {children}
    </>
  );
}

/** The account page inside a workspace, "/w/$workspaceId/account". */
export function AccountSettingsPage() {
  const { t } = useLocale();
  const navigate = useNavigate();
  const workspaceId = useParams({ strict: false }).workspaceId ?? "";
  const { tab } = parseAccountSettingsSearch(useSearch({ strict: false }));
  return (
    <AccountSettings
      tab={tab}
      supportMailbox={supportMailbox}
      onTabChange={(next) =>
        void navigate({ to: "/w/$workspaceId/account", params: { workspaceId }, search: { tab: next }, resetScroll: false })
      }
      back={
        <Link to="/w/$workspaceId/overview" params={{ workspaceId }} className={BACK_LINK}>
          <BackContent>{t("common.back")}</BackContent>
        </Link>
      }
    />
  );
}

/** The same page without a workspace, "/conta/plano". */
export function StandaloneAccountPage() {
  const { t } = useLocale();
  const navigate = useNavigate();
  const { tab } = parseAccountSettingsSearch(useSearch({ strict: false }));
  return (
    <AccountSettings
      tab={tab}
      supportMailbox={supportMailbox}
      onTabChange={(next) => void navigate({ to: "/conta/plano", search: { tab: next }, resetScroll: false })}
      back={
        <Link to="/" className={BACK_LINK}>
          <BackContent>{t("common.back")}</BackContent>
        </Link>
      }
    />
  );
}

/** Without a workspace to open, the account's general and data contents on a page of their own. */
function AccountFallback() {
  const { t } = useLocale();
  const tr = useTranslate();
  return (
    <div data-account-fallback="" className="mx-auto grid max-w-3xl gap-6 px-6 py-10">
      <div className="grid gap-2">
        <Link to="/" className={BACK_LINK}>
          <BackContent>{t("nav.allWorkspaces")}</BackContent>
        </Link>
        <h1 className="text-2xl font-semibold tracking-tight">{t("account.title")}</h1>
        <p className="text-sm text-muted-foreground">
          {tr("Gerencie sua conta. Com um espaço aberto, tudo fica em Configurações.")}
        </p>
      </div>
      <GeneralTabContent />
      <DataTabContent supportMailbox={supportMailbox} />
    </div>
  );
}

function AccountRedirect({ tab, hash }: { tab: AccountTab; hash?: string }) {
  const tr = useTranslate();
  const navigate = useNavigate();
  const workspaces = useQuery(workspacesQuery());
  const first = workspaces.data?.[0];
  useEffect(() => {
    if (first === undefined) return;
    void navigate({
      to: "/w/$workspaceId/account",
      params: { workspaceId: first.id },
      search: { tab },
      ...(hash === undefined ? {} : { hash }),
      replace: true,
    });
  }, [first, hash, navigate, tab]);
  if (workspaces.isPending) return <Splash label={tr("Abrindo sua conta…")} />;
  if (first !== undefined) return <Splash label={tr("Abrindo configurações…")} />;
  return <AccountFallback />;
}

/** "/conta": the first workspace's account page on "geral". */
export function AccountRedirectGeral() {
  return <AccountRedirect tab="geral" />;
}

/** "/conta/conexoes": the first workspace's account page on "assistentes". */
export function AccountRedirectConexoes() {
  return <AccountRedirect tab="assistentes" />;
}

/** "/conta/propostas": the first workspace's account page on "assistentes", at the proposals. */
export function AccountRedirectPropostas() {
  return <AccountRedirect tab="assistentes" hash={PROPOSALS_SECTION_ID} />;
}
