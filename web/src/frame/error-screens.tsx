import { Link, type ErrorComponentProps } from "@tanstack/react-router";
import { Component, type ErrorInfo, type ReactNode } from "react";
import { useLocale, useTranslate } from "../i18n/locale-context";
import { Button } from "../ui/button";

function reloadPage() {
  window.location.reload();
}

function AppFailure() {
  const { t } = useLocale();
  return (
    <main role="alert" className="flex min-h-screen flex-col items-center justify-center gap-4 p-8 text-center">
      <h1 className="text-xl font-semibold">{t("error.boundaryTitle")}</h1>
      <p className="max-w-md text-sm text-muted-foreground">{t("error.boundaryBody")}</p>
      <Button onClick={reloadPage}>{t("error.reloadApp")}</Button>
    </main>
  );
}

/** A rendering failure anywhere below it replaces the whole page with a way to start over. */
export class AppErrorBoundary extends Component<{ children: ReactNode }, { failed: boolean }> {
  override state = { failed: false };

  static getDerivedStateFromError(): { failed: boolean } {
    return { failed: true };
  }

  override componentDidCatch(error: unknown, info: ErrorInfo): void {
    console.error("Vindra failed to render", error, info.componentStack);
  }

  override render(): ReactNode {
    return this.state.failed ? <AppFailure /> : this.props.children;
  }
}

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
