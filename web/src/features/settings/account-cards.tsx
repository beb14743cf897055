import { Link } from "@tanstack/react-router";
import { useState, type ReactNode } from "react";
import { deleteAccount, downloadAccountArchive, exportAccount } from "../../api/account";
import { apiErrorMessage } from "../../api/client/messages";
import { downloadBlob } from "../../frame/download";
import { useNotice } from "../../frame/notices/notice-provider";
import { useAuth } from "../../frame/session/auth-context";
import { removeUserDrafts } from "../../frame/session/local-drafts";
import { useLocale, useTranslate } from "../../i18n/locale-context";
import { Button } from "../../ui/button";
import { ConfirmDialog } from "../../ui/confirm-dialog";
import { cn } from "../../ui/cn";
import { LanguageDropdown } from "../language";
import { archiveFileName, JSON_EXPORT_FILE, jsonExportText, profileEmail, profileInitials, profileName } from "./account-rules";

function Card({
  title,
  description,
  danger,
  children,
}: {
  title: string;
  description?: string;
  danger?: boolean;
  children?: ReactNode;
}) {
  return (
    <section className={cn("grid gap-3 rounded-lg border p-5", danger && "border-destructive/50")}>
      <div className="grid gap-1">
        <h2 className={cn("text-base font-semibold", danger && "text-destructive")}>{title}</h2>
        {description !== undefined && <p className="text-sm text-muted-foreground">{description}</p>}
      </div>
      {children}
    </section>
  );
}

export function ProfileCard() {
  const tr = useTranslate();
  const { locale } = useLocale();
  const { user } = useAuth();
  const name = profileName(user);
  const email = profileEmail(user);
  return (
    <Card title={tr("Perfil")} description={tr("Seus dados de identificação vêm da conta Kelbor e não podem ser editados aqui.")}>
      <div className="flex items-center gap-3" data-profile="">
        <span
          aria-hidden
          className="flex size-12 items-center justify-center rounded-full bg-primary/15 text-lg font-semibold text-primary"
        >
          {profileInitials(name, locale)}
        </span>
        <div className="min-w-0">
          <p className="truncate font-medium" data-profile-name="">
            {name}
          </p>
          {email !== null && <p className="truncate text-sm text-muted-foreground">{email}</p>}
          <p className="text-xs text-muted-foreground">{tr("Conta Kelbor (SSO)")}</p>
        </div>
      </div>
      <p className="text-xs text-muted-foreground">
        {tr("Para trocar nome ou foto, atualize sua conta Kelbor; o Vindra reflete a mudança no próximo login.")}
      </p>
    </Card>
  );
}

export function LanguageCard() {
  const { t } = useLocale();
  return (
    <Card title={t("language.label")} description={t("language.description")}>
      <LanguageDropdown className="w-full max-w-xs justify-between border" />
      <p className="text-xs text-muted-foreground">{t("language.synced")}</p>
    </Card>
  );
}

type Running = "json" | "archive" | null;

export function ExportCard() {
  const tr = useTranslate();
  const { notify } = useNotice();
  const [running, setRunning] = useState<Running>(null);

  const exportJson = async () => {
    setRunning("json");
    try {
      const data = await exportAccount();
      downloadBlob(new Blob([jsonExportText(data)], { type: "application/json" }), JSON_EXPORT_FILE);
      notify(tr("Exportação da conta baixada."), "success");
    } catch (error) {
      notify(apiErrorMessage(error, tr("Não foi possível exportar a conta.")));
    } finally {
      setRunning(null);
    }
  };

  const exportArchive = async () => {
    setRunning("archive");
    try {
      const file = await downloadAccountArchive();
      downloadBlob(file.blob, archiveFileName(new Date()));
      notify(tr("Pacote completo da conta baixado."), "success");
    } catch (error) {
      notify(apiErrorMessage(error, tr("Não foi possível baixar o pacote da conta.")));
    } finally {
      setRunning(null);
    }
  };

  return (
    <Card
      title={tr("Exportar dados")}
      description={tr(
        "O pacote completo inclui workspaces, participações, conteúdo acessível de páginas e quadros e os arquivos de imagem. Assets que não puderem ser lidos ficam listados no manifesto.",
      )}
    >
      <div className="flex flex-wrap gap-2">
        <Button disabled={running !== null} onClick={() => void exportArchive()}>
          {running === "archive" ? tr("Preparando pacote…") : tr("Baixar pacote completo (.zip)")}
        </Button>
        <Button variant="outline" disabled={running !== null} onClick={() => void exportJson()}>
          {running === "json" ? tr("Preparando JSON…") : tr("Apenas JSON")}
        </Button>
      </div>
      {running !== null && (
        <p role="status" className="text-sm text-muted-foreground">
          {running === "archive"
            ? tr("Preparando o pacote completo. O download começa ao terminar.")
            : tr("Preparando a exportação JSON. O download começa ao terminar.")}
        </p>
      )}
    </Card>
  );
}

export function DeleteAccountCard() {
  const tr = useTranslate();
  const { notify } = useNotice();
  const { user, logout } = useAuth();
  const [open, setOpen] = useState(false);
  const [deleting, setDeleting] = useState(false);

  const confirm = async () => {
    setDeleting(true);
    try {
      await deleteAccount();
      notify(tr("Conta excluída. Você será desconectado."), "success");
      // The account is gone: nothing of it stays on this computer, whatever the sign-out does.
      if (user !== null) removeUserDrafts(user.sub);
      setOpen(false);
      await logout();
    } catch (error) {
      notify(apiErrorMessage(error, tr("Não foi possível excluir a conta.")));
      setOpen(false);
    } finally {
      setDeleting(false);
    }
  };

  return (
    <Card
      danger
      title={tr("Excluir conta")}
      description={tr(
        "Remove workspaces pessoais e encerra sua participação em espaços compartilhados (grants revogados). Lixeira e versões acompanham.",
      )}
    >
      <div>
        <Button variant="destructive" disabled={deleting} onClick={() => setOpen(true)}>
          {tr("Excluir conta")}
        </Button>
      </div>
      <ConfirmDialog
        open={open}
        onOpenChange={(next) => {
          if (!deleting) setOpen(next);
        }}
        title={tr("Excluir conta")}
        description={tr(
          "Excluir sua conta remove workspaces pessoais e encerra participações. Esta ação não pode ser desfeita. Deseja continuar?",
        )}
        confirmLabel={tr("Excluir conta")}
        destructive
        busy={deleting}
        closeOnConfirm={false}
        onConfirm={() => void confirm()}
      />
    </Card>
  );
}

export function AccountLinks({ supportMailbox }: { supportMailbox: string | null }) {
  const tr = useTranslate();
  return (
    <nav aria-label={tr("Links da conta")} className="flex flex-wrap gap-2 text-sm text-muted-foreground">
      <Link to="/termos" className="hover:text-foreground">
        {tr("Termos")}
      </Link>
      <span aria-hidden>·</span>
      <Link to="/privacidade" className="hover:text-foreground">
        {tr("Privacidade")}
      </Link>
      {supportMailbox !== null && (
        <>
          <span aria-hidden>·</span>
          <a href={`mailto:${supportMailbox}`} className="hover:text-foreground">
            {tr("Suporte")}
          </a>
        </>
      )}
    </nav>
  );
}
