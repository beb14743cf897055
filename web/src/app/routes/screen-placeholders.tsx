import type { ReactNode } from "react";
import { DesktopSettingsCard } from "../../features/desktop";
import { useLocale, useTranslate } from "../../i18n/locale-context";

/*
 * The screens the route table names, each standing in for its feature until that feature's own screen
 * takes the route. They load lazily, as the real screens will.
 */

function Placeholder({ title, children }: { title: string; children?: ReactNode }) {
  return (
    <main data-screen-placeholder="" className="mx-auto flex max-w-3xl flex-col gap-4 px-8 py-12">
      <h1 className="text-2xl font-semibold tracking-tight">{title}</h1>
      {children}
    </main>
  );
}

export function RecordScreen() {
  const tr = useTranslate();
  return <Placeholder title={tr("Registro")} />;
}

export function AccountSettingsScreen() {
  const { t } = useLocale();
  return (
    <Placeholder title={t("settings.account")}>
      <DesktopSettingsCard />
    </Placeholder>
  );
}

export function AccountConnectionsScreen() {
  const { t } = useLocale();
  return <Placeholder title={t("account.mcpConnections")} />;
}

export function AccountProposalsScreen() {
  const { t } = useLocale();
  return <Placeholder title={t("account.mcpProposals")} />;
}
