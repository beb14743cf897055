import { Link } from "@tanstack/react-router";
import type { ReactNode } from "react";
import { supportMailbox } from "../../frame/support-mailbox";
import { useTranslate } from "../../i18n/locale-context";

const REVISION = "21/11/2026";

function LegalPage({ title, children }: { title: string; children: ReactNode }) {
  const tr = useTranslate();
  return (
    <main className="mx-auto flex min-h-screen max-w-2xl flex-col gap-4 px-6 py-12 text-sm leading-relaxed">
      <h1 className="text-2xl font-semibold tracking-tight">{title}</h1>
      {children}
      <Link to="/" className="font-medium text-primary hover:underline">
        {tr("Voltar aos espaços")}
      </Link>
    </main>
  );
}

function Mailbox({ label, missing }: { label: string; missing: string }) {
  return (
    <p>
      <strong>{label}</strong>{" "}
      {supportMailbox === null ? (
        missing
      ) : (
        <a href={`mailto:${supportMailbox}`} className="text-primary hover:underline">
          {supportMailbox}
        </a>
      )}
    </p>
  );
}

export function TermsScreen() {
  const tr = useTranslate();
  return (
    <LegalPage title={tr("Termos de uso")}>
      <p>
        <strong>{tr("Revisão:")}</strong> {REVISION}.{" "}
        {tr(
          "O acesso usa a sua conta Kelbor. Páginas e quadros oferecem colaboração em tempo real, presença e edição simultânea quando você está conectado.",
        )}
      </p>
      <p>
        {tr(
          "Convites por link ou token expiram em 7 dias e podem ser reenviados ou revogados. Remover um membro revoga os acessos concedidos a ele.",
        )}
      </p>
      <Mailbox label={tr("Suporte:")} missing={tr("O canal de suporte ainda não está disponível.")} />
    </LegalPage>
  );
}

export function PrivacyScreen() {
  const tr = useTranslate();
  return (
    <LegalPage title={tr("Privacidade (LGPD)")}>
      <p>
        <strong>{tr("Revisão:")}</strong> {REVISION}
      </p>
      <Mailbox label={tr("Contato:")} missing={tr("O contato para solicitações de privacidade ainda não está disponível.")} />
      <p>
        {tr(
          "Tratamos a sua identidade para o login e o controle de acesso; o seu conteúdo (páginas, quadros, comentários e arquivos); e registros técnicos com identificadores de requisição, sem conteúdo nem tokens. A lixeira guarda documentos por 30 dias. Você pode exportar (HTML, JSON, PNG) e pedir a exclusão nas configurações da conta.",
        )}
      </p>
    </LegalPage>
  );
}
