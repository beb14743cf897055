import { useTranslate } from "../../i18n/locale-context";
import { DocumentSkeleton, SettingsSkeleton, Splash, WorkspaceOverviewSkeleton } from "../../frame/placeholders";

/* What each lazy route shows while its code loads. */

export function WorkspacesPending() {
  const tr = useTranslate();
  return <Splash label={tr("Preparando seus espaços…")} />;
}

export function WorkspacePending() {
  const tr = useTranslate();
  return <Splash label={tr("Abrindo espaço…")} />;
}

export function WorkspaceStartPending() {
  const tr = useTranslate();
  return <DocumentSkeleton label={tr("Abrindo seu espaço…")} />;
}

export function WorkspaceOverviewPending() {
  return <WorkspaceOverviewSkeleton />;
}

export function DocumentPending() {
  return <DocumentSkeleton />;
}

export function RecordPending() {
  const tr = useTranslate();
  return <DocumentSkeleton label={tr("Abrindo registro…")} />;
}

export function WorkspaceSettingsPending() {
  return <SettingsSkeleton />;
}

export function AccountPending() {
  const tr = useTranslate();
  return <SettingsSkeleton label={tr("Carregando conta…")} />;
}

export function AccountRedirectPending() {
  const tr = useTranslate();
  return <Splash label={tr("Abrindo sua conta…")} />;
}

export function ConnectionsRedirectPending() {
  const tr = useTranslate();
  return <Splash label={tr("Abrindo conexões…")} />;
}

export function ProposalsRedirectPending() {
  const tr = useTranslate();
  return <Splash label={tr("Abrindo propostas…")} />;
}

export function InvitationPending() {
  const tr = useTranslate();
  return <Splash label={tr("Preparando o convite…")} />;
}

export function PublishedDocumentPending() {
  const tr = useTranslate();
  return <DocumentSkeleton label={tr("Abrindo documento público…")} />;
}

export function PlainPending() {
  return <Splash />;
}
