import { Link, type ErrorComponentProps } from "@tanstack/react-router";
import { useLocale, useTranslate } from "../i18n/locale-context";
import { Button } from "../ui/button";
import { reloadPage } from "./error-screens";

function messageOf(error: unknown): string {
  if (error instanceof Error) return error.message;
  return typeof error === "string" ? error : "";
}

/** A failure inside one route: its message and a reload. */
export function RouteErrorScreen({ error }: Pick<ErrorComponentProps, "error">) {
  const tr = useTranslate();
  const message = messageOf(error);
  return (
    <main role="alert" className="flex min-h-[60vh] flex-col items-center justify-center gap-4 p-8 text-center">
      <h1 className="text-xl font-semibold">{tr("Não foi possível abrir esta página")}</h1>
      {message && <p className="max-w-md text-sm break-words text-muted-foreground">{message}</p>}
      <Button onClick={reloadPage}>{tr("Recarregar")}</Button>
    </main>
  );
}

export function NotFoundScreen() {
  const { t } = useLocale();
  return (
    <main className="flex min-h-screen flex-col items-center justify-center gap-3 p-8 text-center">
      <p className="text-5xl font-semibold tracking-tight text-muted-foreground">404</p>
      <h1 className="text-xl font-semibold">{t("notFound.title")}</h1>
      <p className="max-w-md text-sm text-muted-foreground">{t("notFound.body")}</p>
      <Button asChild variant="outline">
        <Link to="/">{t("notFound.goHome")}</Link>
      </Button>
    </main>
  );
}
