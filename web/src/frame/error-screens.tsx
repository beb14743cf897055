import { Component, type ErrorInfo, type ReactNode } from "react";
import { useLocale } from "../i18n/locale-context";
import { Button } from "../ui/button";

// The route screens live in route-screens.tsx, so that pages without a router (the desktop windows) load none.

export function reloadPage() {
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
