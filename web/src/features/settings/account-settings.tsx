import { CableIcon, DatabaseIcon, UserIcon } from "lucide-react";
import { lazy, Suspense, useEffect, useRef, type ReactNode } from "react";
import { useLocale, useTranslate } from "../../i18n/locale-context";
import { Tabs, TabsContent, TabsList, TabsTrigger } from "../../ui/tabs";
import { DesktopSettingsCard } from "../desktop";
import { AccountLinks, DeleteAccountCard, ExportCard, LanguageCard, ProfileCard } from "./account-cards";

import { ACCOUNT_TABS, PROPOSALS_SECTION_ID, type AccountTab } from "./account-tabs";

const CONNECTIONS_SECTION_ID = "assistentes-conexoes";

const McpConnectionsPage = lazy(() => import("../account").then((account) => ({ default: account.McpConnectionsPage })));
const McpProposalsPage = lazy(() => import("../account").then((account) => ({ default: account.McpProposalsPage })));

export function GeneralTabContent() {
  return (
    <div className="grid gap-4">
      <ProfileCard />
      <LanguageCard />
      <Suspense fallback={null}>
        <DesktopSettingsCard />
      </Suspense>
    </div>
  );
}

export function DataTabContent({ supportMailbox }: { supportMailbox: string | null }) {
  return (
    <div className="grid gap-4">
      <ExportCard />
      <DeleteAccountCard />
      <AccountLinks supportMailbox={supportMailbox} />
    </div>
  );
}

/**
 * Keeps the proposals in view when the address names them: the connections above load and grow, so the
 * section is brought back each time they change size, until the person scrolls, types or points.
 */
function useScrollToProposals(connections: React.RefObject<HTMLElement | null>, proposals: React.RefObject<HTMLElement | null>) {
  useEffect(() => {
    if (typeof window === "undefined" || window.location.hash !== `#${PROPOSALS_SECTION_ID}`) return;
    const bring = () => proposals.current?.scrollIntoView({ block: "start" });
    bring();
    const observer = new ResizeObserver(bring);
    if (connections.current) observer.observe(connections.current);
    const stop = () => observer.disconnect();
    const events = ["wheel", "keydown", "pointerdown", "touchstart"] as const;
    for (const name of events) window.addEventListener(name, stop, { once: true, passive: true });
    return () => {
      observer.disconnect();
      for (const name of events) window.removeEventListener(name, stop);
    };
  }, [connections, proposals]);
}

function AssistantsTabContent() {
  const tr = useTranslate();
  const connections = useRef<HTMLElement>(null);
  const proposals = useRef<HTMLElement>(null);
  useScrollToProposals(connections, proposals);
  return (
    <div className="grid gap-8">
      <section id={CONNECTIONS_SECTION_ID} ref={connections} aria-label={tr("Conexões")} className="scroll-mt-4">
        <Suspense fallback={<p className="text-sm text-muted-foreground">{tr("Carregando conexões…")}</p>}>
          <McpConnectionsPage />
        </Suspense>
      </section>
      <section id={PROPOSALS_SECTION_ID} ref={proposals} aria-label={tr("Propostas")} className="scroll-mt-4">
        <Suspense fallback={<p className="text-sm text-muted-foreground">{tr("Carregando propostas…")}</p>}>
          <McpProposalsPage />
        </Suspense>
      </section>
    </div>
  );
}

export interface AccountSettingsProps {
  /** The back link above the title. */
  back: ReactNode;
  tab: AccountTab;
  onTabChange: (tab: AccountTab) => void;
  supportMailbox: string | null;
}

/** The account's tabbed page: general (profile, language, desktop), assistants, and data. */
export function AccountSettings({ back, tab, onTabChange, supportMailbox }: AccountSettingsProps) {
  const { t } = useLocale();
  return (
    <div data-account-settings="" className="mx-auto grid max-w-3xl gap-6 px-6 py-10">
      <div className="grid gap-2">
        {back}
        <h1 className="text-2xl font-semibold tracking-tight">{t("settings.account")}</h1>
        <p className="text-sm text-muted-foreground">{t("settings.accountSubtitle")}</p>
      </div>
      <Tabs
        value={tab}
        onValueChange={(value) => {
          const next = ACCOUNT_TABS.find((candidate) => candidate === value);
          if (next !== undefined) onTabChange(next);
        }}
      >
        <TabsList variant="line" aria-label={t("settings.account")}>
          <TabsTrigger value="geral">
            <UserIcon aria-hidden />
            {t("settings.accountGeneral")}
          </TabsTrigger>
          <TabsTrigger value="assistentes">
            <CableIcon aria-hidden />
            {t("settings.accountAssistants")}
          </TabsTrigger>
          <TabsTrigger value="dados">
            <DatabaseIcon aria-hidden />
            {t("settings.accountData")}
          </TabsTrigger>
        </TabsList>
        <TabsContent value="geral" className="pt-4">
          <GeneralTabContent />
        </TabsContent>
        <TabsContent value="assistentes" className="pt-4">
          <AssistantsTabContent />
        </TabsContent>
        <TabsContent value="dados" className="pt-4">
          <DataTabContent supportMailbox={supportMailbox} />
        </TabsContent>
      </Tabs>
    </div>
  );
}
