import { Link, useNavigate, useSearch } from "@tanstack/react-router";
import { useEffect, useState } from "react";
import { Logo } from "../../frame/brand/logo";
import { LanguageDropdown } from "../../features/language";
import { useLocale, useTranslate } from "../../i18n/locale-context";
import { Button } from "../../ui/button";
import { Splash } from "../../frame/placeholders";
import { isInvitationReturn, sanitizeReturnTo } from "../../frame/return-to";
import { useAuth } from "../../frame/session/auth-context";
import { supportMailbox } from "../../frame/support-mailbox";
import { ThemeMenu } from "../../frame/theme/theme-menu";

/** The panel beside the sign-in: the product's promise, dark in both themes. */
function Showcase() {
  const tr = useTranslate();
  return (
    <section
      aria-hidden
      className="relative hidden flex-col justify-between overflow-hidden bg-[#16131f] p-10 text-white lg:flex lg:w-[46%]"
    >
      <Logo alt="" onDark className="size-10" />
      <div className="flex max-w-md flex-col gap-5">
        <p className="text-xs font-semibold tracking-[0.2em] text-white/60">{tr("SEU ESPAÇO DE IDEIAS")}</p>
        <h2 className="text-4xl leading-tight font-semibold tracking-tight">
          {tr("Pense, organize e")} <em className="text-[#b3a6ff] not-italic">{tr("conecte o que importa.")}</em>
        </h2>
        <p className="text-base leading-relaxed text-white/70">
          {tr("Páginas, quadros e referências no mesmo lugar, com a identidade e o acesso da sua conta Kelbor.")}
        </p>
      </div>
      <p className="text-sm text-white/50">{tr("Autenticação com Kelbor SSO")}</p>
    </section>
  );
}

/**
 * The sign-in page. Signing in happens in the system browser through the program; once a user is signed in
 * the page goes back to the address it was asked for.
 */
export function LoginScreen() {
  const { t } = useLocale();
  const tr = useTranslate();
  const auth = useAuth();
  const navigate = useNavigate();
  const { returnTo } = useSearch({ from: "/login" });
  const target = sanitizeReturnTo("/", returnTo);
  const invitation = isInvitationReturn(target);
  const [busy, setBusy] = useState(false);
  const [failed, setFailed] = useState(false);

  useEffect(() => {
    if (auth.isAuthenticated) void navigate({ href: target, replace: true });
  }, [auth.isAuthenticated, navigate, target]);

  if (auth.isLoading || auth.isAuthenticated) return <Splash label={tr("Verificando sua sessão…")} />;

  const signIn = async () => {
    setBusy(true);
    setFailed(false);
    try {
      await auth.loginWithRedirect({ returnTo: target });
    } catch {
      // The program's own words stay out of the page; the fixed text says what failed.
      setBusy(false);
      setFailed(true);
    }
  };

  const error = failed ? tr("Não foi possível iniciar o login Kelbor.") : auth.error === null ? null : t(auth.error);

  return (
    <div className="flex min-h-screen bg-background">
      <Showcase />
      <main className="flex flex-1 flex-col">
        <header className="flex items-center justify-end gap-1 p-4">
          <LanguageDropdown />
          <ThemeMenu />
        </header>
        <div className="flex flex-1 items-center justify-center px-6 pb-12">
          <div className="flex w-full max-w-sm flex-col gap-6">
            <Logo alt="" className="size-10 lg:hidden" />
            <div className="flex flex-col gap-2">
              <h1 className="text-2xl font-semibold tracking-tight">{t("auth.loginTitle")}</h1>
              <p className="text-sm text-muted-foreground">
                {invitation
                  ? tr("Use sua conta Kelbor. Depois do login, você volta ao convite para concluir o aceite.")
                  : tr("Use sua conta Kelbor. Você será redirecionado para o login central e voltará para o Vindra.")}
              </p>
            </div>
            {error !== null && (
              <p
                role="alert"
                className="rounded-md border border-destructive/40 bg-destructive/10 px-3 py-2 text-sm text-destructive"
              >
                {error}
              </p>
            )}
            <div className="flex flex-col gap-3">
              <Button size="lg" className="w-full" disabled={busy} aria-busy={busy} onClick={() => void signIn()}>
                {busy ? tr("Redirecionando…") : tr("Continuar com a Kelbor")}
              </Button>
              <p className="text-xs text-muted-foreground">
                {invitation
                  ? tr("Você volta ao convite após o login. Páginas e quadros têm edição em tempo real e presença.")
                  : tr("Você será levado ao login central da Kelbor e voltará para o Vindra.")}
              </p>
            </div>
          </div>
        </div>
        <footer className="flex flex-col items-center gap-1 p-6 text-xs text-muted-foreground">
          <p>{tr("Ajuda e páginas legais")}</p>
          <nav className="flex items-center gap-3">
            <Link to="/termos" className="hover:text-foreground hover:underline">
              {tr("Termos")}
            </Link>
            <Link to="/privacidade" className="hover:text-foreground hover:underline">
              {tr("Privacidade")}
            </Link>
            {supportMailbox !== null && (
              <a href={`mailto:${supportMailbox}`} className="hover:text-foreground hover:underline">
                {tr("Suporte")}
              </a>
            )}
          </nav>
        </footer>
      </main>
    </div>
  );
}
